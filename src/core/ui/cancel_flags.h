#pragma once
// The busy-cancel and transfer-cancel flags. Cancel buttons only set them (and interrupt the
// FTP facade); each long operation tests its flag at its own checkpoints.

namespace pv {

struct CancelFlags {
    bool busyCancel = false;
    bool transferCancel = false;
};

} // namespace pv
