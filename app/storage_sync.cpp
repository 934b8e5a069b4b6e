/*
 * Decides when a copy may start by comparing the signature last seen with those stored, being
 * copied and last failed.
 */
#include "app/storage_sync.h"

namespace haul::app {

bool StorageSync::Start() {
    if (_copying || _seen == _stored || (_failed && _seen == _failedSignature)) return false;
    _copying = true;
    _copyingSignature = _seen;
    return true;
}

bool StorageSync::AfterFrame(uint64_t signature) {
    if (signature != _seen) {
        _seen = signature;  // still changing: wait a frame
        return false;
    }
    return Start();
}

bool StorageSync::Flush() {
    return Start();
}

bool StorageSync::CopyEnded(bool succeeded) {
    _copying = false;
    _failed = !succeeded;
    if (!succeeded) {
        _failedSignature = _copyingSignature;
        return false;
    }
    _stored = _copyingSignature;
    // If 5 was copied and 7 has been seen since, this is false and 7 still awaits its own copy.
    return _stored == _seen;
}

}  // namespace haul::app
