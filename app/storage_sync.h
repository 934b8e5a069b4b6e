#pragma once
// When to copy the data dir (prefs, saves) into a browser's storage, which is written asynchronously: once
// its files have changed and then stayed as they are for a whole frame (a burst of writes, a level's end and
// the next level's start, become one copy), one copy at a time; what changes during a copy is copied after
// it. The caller watches the files (a signature of their names, sizes and times) and does the copying.

#include <cstdint>

namespace haul::app {

class StorageSync {
public:
    // `stored`: the signature of the files as the storage already holds them (read from it at start-up).
    explicit StorageSync(uint64_t stored) : _stored(stored), _seen(stored) {}

    // At the end of each frame, with the files' signature now. True: start a copy of them now.
    bool AfterFrame(uint64_t signature);
    // The page is going away: true when there is anything to copy and no copy running, whether or not the
    // files have settled.
    bool Flush();
    // The copy that was started has ended. True when it succeeded and the files have not changed since:
    // everything written is stored. A failed copy is tried again after the next change.
    bool CopyEnded(bool succeeded);

    bool Copying() const { return _copying; }
    // The storage holds the files as they were at the last frame, and no copy runs.
    bool AllStored() const { return !_copying && _seen == _stored; }

private:
    bool Start();

    uint64_t _stored;
    uint64_t _seen;
    uint64_t _copyingSignature = 0;
    uint64_t _failedSignature = 0;
    bool _failed = false;
    bool _copying = false;
};

}  // namespace haul::app
