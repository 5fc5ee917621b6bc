/*
 * Records the drawing requests of all X clients on a background thread and counts those whose
 * destination is in a watched set of windows. The constructor opens three connections, builds a
 * RECORD context for the wanted requests and starts run, which hands each recorded request to
 * intercepted and from there to countIfWatched. The caller's thread supplies the watched set
 * through watchWindowsBelow, on a connection that the recording never touches. The mutex guards
 * the watched set and the picture table, while the counter and the stop flag are atomic.
 */
#include "WindowDrawCounter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <poll.h>

#include <cstring>
#include <vector>

namespace
{
Display* display (void* d) { return static_cast<Display*> (d); }

// Copies the four bytes instead of casting the pointer, so the offset needs no alignment; the
// result is in this machine's byte order. The caller checks that offset + 4 lies within the
// request.
std::uint32_t word (const unsigned char* request, int offset)
{
    std::uint32_t value;
    std::memcpy (&value, request + offset, sizeof value);
    return value;
}

// An extension the server lacks gives -1, which can never equal the first byte of a request (0 to
// 255), so the comparisons in intercepted need no separate check.
int opcodeOf (Display* d, const char* extension)
{
    int major = 0, event = 0, error = 0;
    return XQueryExtension (d, extension, &major, &event, &error) ? major : -1;
}

// Walks the tree depth first and adds every descendant, but not the window it starts from. A
// failed query adds nothing for that branch.
void collectChildren (Display* d, Window window, std::set<std::uint32_t>& into)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (d, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
    {
        into.insert ((std::uint32_t) children[i]);
        collectChildren (d, children[i], into);
    }

    if (children != nullptr)
        XFree (children);
}

// Requests and their destination: [first, last] of a core or extension range.
constexpr int renderCreatePicture = 4, renderComposite = 8, shmPutImage = 3, glxSwapBuffers = 11;
} // namespace

WindowDrawCounter::WindowDrawCounter()
{
    controlDisplay = XOpenDisplay (nullptr);
    dataDisplay = XOpenDisplay (nullptr);
    queryDisplay = XOpenDisplay (nullptr);

    if (controlDisplay == nullptr || dataDisplay == nullptr || queryDisplay == nullptr)
        return;

    int major = 0, minor = 0;
    if (! XRecordQueryVersion (display (controlDisplay), &major, &minor))
        return;

    shmOpcode = opcodeOf (display (controlDisplay), "MIT-SHM");
    renderOpcode = opcodeOf (display (controlDisplay), "RENDER");
    glxOpcode = opcodeOf (display (controlDisplay), "GLX");

    std::vector<XRecordRange*> ranges;
    // XRecordAllocRange returns zeroed memory, so whatever is not set here selects nothing.
    auto core = [&ranges] (int first, int last) {
        auto* r = XRecordAllocRange();
        r->core_requests.first = (unsigned char) first;
        r->core_requests.last = (unsigned char) last;
        ranges.push_back (r);
    };
    auto extension = [&ranges] (int opcode, int first, int last) {
        if (opcode < 0)
            return;

        auto* r = XRecordAllocRange();
        r->ext_requests.ext_major.first = r->ext_requests.ext_major.last = (unsigned char) opcode;
        r->ext_requests.ext_minor.first = (unsigned short) first;
        r->ext_requests.ext_minor.last = (unsigned short) last;
        ranges.push_back (r);
    };

    core (X_CopyArea, X_CopyArea);
    core (X_PutImage, X_PutImage);
    extension (shmOpcode, shmPutImage, shmPutImage);
    extension (renderOpcode, renderCreatePicture, renderCreatePicture);
    extension (renderOpcode, renderComposite, renderComposite);
    extension (glxOpcode, glxSwapBuffers, glxSwapBuffers);

    XRecordClientSpec clients = XRecordAllClients;
    context = XRecordCreateContext (display (controlDisplay), 0, &clients, 1, ranges.data(), (int) ranges.size());

    // Creating the context has already copied the ranges into the request, so they can go whether
    // or not it succeeded.
    for (auto* r : ranges)
        XFree (r);

    if (context == 0)
        return;

    // The context is created on one connection and enabled on another. The sync makes sure the
    // server knows it before run names it on the data connection.
    XSync (display (controlDisplay), False);
    available = true;
    thread = std::thread ([this] { run(); });
}

WindowDrawCounter::~WindowDrawCounter()
{
    if (thread.joinable())
    {
        // The thread must end before the context is freed and the connections close, since run
        // uses both to its last line. It notices the flag within one poll timeout, about 50 ms.
        stopping = true;
        thread.join();
    }

    if (context != 0)
        XRecordFreeContext (display (controlDisplay), context);

    for (auto* d : { controlDisplay, dataDisplay, queryDisplay })
        if (d != nullptr)
            XCloseDisplay (display (d));
}

void WindowDrawCounter::run()
{
    clock = ThreadCpuClock::ofCallingThread();

    // Captures nothing, so that it converts to the plain function pointer Xlib wants; the object
    // comes back through the first argument. data_len counts units of four bytes, so 5 means 20
    // bytes. Each block, of whatever category, has to be freed here.
    auto callback = [] (XPointer self, XRecordInterceptData* data) {
        if (data->category == XRecordFromClient)
            reinterpret_cast<WindowDrawCounter*> (self)->intercepted (data->data, (int) data->data_len * 4);

        XRecordFreeData (data);
    };

    if (! XRecordEnableContextAsync (display (dataDisplay), context, callback, reinterpret_cast<XPointer> (this)))
        return;

    pollfd fd { ConnectionNumber (display (dataDisplay)), POLLIN, 0 };

    while (! stopping)
    {
        // Handles what has arrived before waiting, because replies Xlib has already read into its
        // own queue would not wake poll.
        XRecordProcessReplies (display (dataDisplay));
        poll (&fd, 1, 50);
    }

    // Enabling occupies the data connection, so the stop has to be sent over the control
    // connection; the last call then takes in what was still under way.
    XRecordDisableContext (display (controlDisplay), context);
    XSync (display (controlDisplay), False);
    XRecordProcessReplies (display (dataDisplay));
}

void WindowDrawCounter::intercepted (const unsigned char* request, int length)
{
    // The destination ends at byte 12 at the latest in all the requests below except the RENDER
    // composite, which reads bytes 16 to 19 and checks for 20 itself.
    if (length < 12)
        return;

    const int major = request[0];

    if (major == X_PutImage)
        countIfWatched (word (request, 4));
    else if (major == X_CopyArea)
        countIfWatched (word (request, 8));
    else if (major == shmOpcode && request[1] == shmPutImage)
        countIfWatched (word (request, 4));
    else if (major == glxOpcode && request[1] == glxSwapBuffers)
        countIfWatched (word (request, 8));
    else if (major == renderOpcode && request[1] == renderCreatePicture)
    {
        const std::lock_guard<std::mutex> guard (lock);
        // A composite names a picture, not a window, so the drawable behind each new picture is
        // remembered. A reused picture id overwrites its old entry.
        pictureDrawables[word (request, 4)] = word (request, 8);
    }
    else if (major == renderOpcode && request[1] == renderComposite && length >= 20)
    {
        // An unknown picture leaves 0, which is no window's id and so is not counted. The inner
        // block releases the mutex before countIfWatched takes it again; holding it would
        // deadlock, as std::mutex is not recursive.
        std::uint32_t drawable = 0;
        {
            const std::lock_guard<std::mutex> guard (lock);
            const auto found = pictureDrawables.find (word (request, 16));
            drawable = found != pictureDrawables.end() ? found->second : 0;
        }
        countIfWatched (drawable);
    }
}

void WindowDrawCounter::countIfWatched (std::uint32_t drawable)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (watched.count (drawable) != 0)
        ++drawCount;
}

void WindowDrawCounter::watchWindowsBelow (unsigned long topLevel)
{
    std::set<std::uint32_t> windows;
    // The walk makes a round trip per window, so it runs before the lock is taken and does not
    // hold up the recording thread. The new set replaces the old one whole, while the count
    // carries on; windows created later are watched only after another call.
    collectChildren (display (queryDisplay), (Window) topLevel, windows);

    const std::lock_guard<std::mutex> guard (lock);
    watched = std::move (windows);
}

void WindowDrawCounter::unmap (unsigned long window)
{
    XUnmapWindow (display (queryDisplay), (Window) window);
    // Returns only once the server has processed the request, so the caller can start measuring
    // from the new state.
    XSync (display (queryDisplay), False);
}

void WindowDrawCounter::map (unsigned long window)
{
    XMapWindow (display (queryDisplay), (Window) window);
    XSync (display (queryDisplay), False);
}
