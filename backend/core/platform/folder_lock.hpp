#pragma once
// A folder marked as in use by a lock (flock) on the file ".lock" inside it. The lock goes with the
// process that holds it, however that process ends, so a folder left by a killed process is known
// for what it is: one whose lock anyone can take.
#include <filesystem>

namespace tunelift {

// Holds a folder's lock for the object's life; the folder itself stays when it ends. Not for
// threads: one per folder.
class FolderLock {
public:
    // Creates the folder when missing and takes its lock, waiting while remove_unless_in_use holds
    // it; a folder removed meanwhile is made again. held() is false when the lock cannot be taken.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    [[nodiscard]] bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Removes the folder and everything in it unless its lock is held, by this process or another
// (a folder without a lock file has it made first). True when the folder is gone.
bool remove_unless_in_use(const std::filesystem::path& folder);

}  // namespace tunelift
