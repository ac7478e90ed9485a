#!/usr/bin/python3
"""Prints an MP3's tags as mutagen reads them, as JSON, for the tagging tests: the ID3v2 tag's
version, padding and frames (v2.3 frames kept as they are, not translated), the ID3v1 record's
fields as Latin-1 bytes in hex, and whether an APE tag is there. A cover's picture is given by its
size, its frame marker and its bytes' SHA-256."""
import hashlib
import json
import sys

from mutagen.id3 import ID3, ID3NoHeaderError


def jpeg_frame(data):
    """(width, height, SOF marker) of a JPEG, or None."""
    if not data.startswith(b"\xff\xd8"):
        return None
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            return None
        marker = data[at + 1]
        length = int.from_bytes(data[at + 2:at + 4], "big")
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height = int.from_bytes(data[at + 5:at + 7], "big")
            width = int.from_bytes(data[at + 7:at + 9], "big")
            return width, height, "SOF%d" % (marker - 0xC0)
        at += 2 + length
    return None


def frame_json(frame):
    out = {"id": frame.FrameID}
    for key in ("encoding", "desc", "lang", "mime", "type", "format"):
        if hasattr(frame, key):
            value = getattr(frame, key)
            out[key] = int(value) if key in ("encoding", "type", "format") else str(value)
    if frame.FrameID == "SYLT":
        out["text"] = [[text, time] for text, time in frame.text]
    elif frame.FrameID == "APIC":
        size = jpeg_frame(frame.data)
        out["picture"] = {"width": size[0], "height": size[1], "marker": size[2]} if size else None
        out["sha256"] = hashlib.sha256(frame.data).hexdigest()
    elif hasattr(frame, "text"):
        out["text"] = [str(t) for t in frame.text] if isinstance(frame.text, list) else [str(frame.text)]
    return out


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    result = {"v2": None, "v1": None, "ape": b"APETAGEX" in data, "v1_records": 0}
    try:
        tag = ID3(path, translate=False)
        result["v2"] = {
            "version": tag.version[1],
            "padding": tag._padding,
            "frames": [frame_json(f) for f in tag.values()],
        }
    except ID3NoHeaderError:
        pass
    end = len(data)
    while end >= 128 and data[end - 128:end - 125] == b"TAG":
        result["v1_records"] += 1
        end -= 128
    if data[-128:-125] == b"TAG":
        record = data[-128:]
        field = lambda at, width: record[at:at + width].split(b"\0")[0].hex()
        result["v1"] = {"title": field(3, 30), "artist": field(33, 30), "album": field(63, 30), "year": field(93, 4),
                        "genre": record[127]}
    print(json.dumps(result))


if __name__ == "__main__":
    main(sys.argv[1])
