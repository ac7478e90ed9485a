#include "util/blocking_work.hpp"

namespace tunelift {

boost::asio::thread_pool& blocking_pool()
{
    static auto* pool = new boost::asio::thread_pool(4);
    return *pool;
}

}  // namespace tunelift
