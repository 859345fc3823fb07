/*
 * Provides the PixelBuffer memory as an XImage, placed in a System V shared-memory segment
 * attached to the server when the connection has MIT-SHM, otherwise in calloc'ed client memory. A
 * non-null shmInfo_ marks the shared path, which Put and the destructor both check. Put sends a
 * clipped rectangle to a drawable, optionally flattening soft-edged pixels for a screen without
 * alpha.
 */
#include "platform/x11/X11PixelBuffer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/x11/XConnection.h"

namespace platform {

X11PixelBuffer::X11PixelBuffer(XConnection& conn, bool argb, int width, int height) : conn_(conn) {
    // A zero or negative size, or no display, leaves image_ null, and Put then does nothing.
    if (width <= 0 || height <= 0 || !conn.dpy) return;
    Display* dpy = conn.dpy;
    // The ARGB visual and depth 32 are used only when both requested and available; otherwise the
    // screen's defaults.
    Visual* visual = argb && conn.argbVisual ? conn.argbVisual : DefaultVisual(dpy, conn.screen);
    int depth = argb && conn.argbVisual ? 32 : DefaultDepth(dpy, conn.screen);
    XImage* img = nullptr;
    if (conn.hasShm) {
        auto* info = new XShmSegmentInfo{};
        img = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, info,
                              static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (img) {
            // The segment holds the whole image: with 400-byte rows and height 10 it is 4000
            // bytes.
            shmId_ = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(height),
                            IPC_CREAT | 0600);
            void* mem = shmId_ >= 0 ? shmat(shmId_, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (mem != reinterpret_cast<void*>(-1)) {
                info->shmid = shmId_;
                info->shmaddr = img->data = static_cast<char*>(mem);
                info->readOnly = False;
                XShmAttach(dpy, info);
                // Waits for the server to attach before the segment is marked for removal below.
                XSync(dpy, False);
                // Marked for removal now: it goes away once both sides detach,
                // also when this process dies.
                shmctl(shmId_, IPC_RMID, nullptr);
                shmInfo_ = info;
            } else {
                // Any shared-memory failure is undone here and the code falls through to a plain
                // client-side image.
                if (shmId_ >= 0) shmctl(shmId_, IPC_RMID, nullptr);
                shmId_ = -1;
                XDestroyImage(img);
                img = nullptr;
                delete info;
            }
        } else {
            delete info;
        }
    }
    if (!img) {
        img = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (!img) return;
        img->data = static_cast<char*>(calloc(static_cast<size_t>(img->bytes_per_line), static_cast<size_t>(height)));
        if (!img->data) {
            XDestroyImage(img);
            return;
        }
    }
    image_ = img;
    // Rows are bytes_per_line apart, which can exceed width * 4.
    Adopt(reinterpret_cast<uint32_t*>(img->data), width, height, img->bytes_per_line);
}

X11PixelBuffer::~X11PixelBuffer() {
    auto* img = static_cast<XImage*>(image_);
    if (!img) return;
    if (shmInfo_) {
        auto* info = static_cast<XShmSegmentInfo*>(shmInfo_);
        // The server detaches and XSync waits for it before the local detach; data is then nulled
        // so XDestroyImage does not free shared memory.
        XShmDetach(conn_.dpy, info);
        XSync(conn_.dpy, False);
        shmdt(info->shmaddr);
        img->data = nullptr;
        delete info;
    }
    XDestroyImage(img);  // frees the calloc'ed data of a plain image
}

namespace {

// Undoes the premultiplication of a partly covered pixel and makes it opaque.
uint32_t Straight(uint32_t p) {
    const uint32_t a = p >> 24;
    // Each channel is scaled by 255 / a with rounding and clamped: 0x80402000 (a = 128) gives red
    // (64*255+64)/128 = 128, green 64, so 0xFF804000.
    auto channel = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

void X11PixelBuffer::Put(unsigned long drawable, void* gc, const Rect& rect, Alpha alpha) {
    auto* img = static_cast<XImage*>(image_);
    Rect r = Intersect(rect, {0, 0, Width(), Height()});
    if (!img || r.IsEmpty() || !drawable) return;
    // The few partly covered pixels (soft edges) are changed for the put and
    // given back afterwards.
    std::vector<std::pair<uint32_t*, uint32_t>> saved;
    if (alpha == Alpha::Ignored) {
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(Data()) + static_cast<size_t>(y) * Stride());
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t a = row[x] >> 24;
                // Alpha 0 is skipped to avoid dividing by zero; opaque pixels need no change.
                if (a == 0 || a == 255) continue;
                saved.emplace_back(&row[x], row[x]);
                row[x] = Straight(row[x]);
            }
        }
    }
    if (shmInfo_)
        XShmPutImage(conn_.dpy, drawable, static_cast<GC>(gc), img, r.left, r.top, r.left, r.top,
                     static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()), False);
    else
        XPutImage(conn_.dpy, drawable, static_cast<GC>(gc), img, r.left, r.top, r.left, r.top,
                  static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
    // Shared memory is read by the server later: wait for it before the
    // caller draws the next frame into the same pixels.
    if (shmInfo_) XSync(conn_.dpy, False);
    // The original pixels are restored after the put; on the shared path only after XSync has
    // shown the server has read them.
    for (auto& [pixel, original] : saved) *pixel = original;
}

}  // namespace platform
