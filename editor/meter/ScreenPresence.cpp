// JUCE's own X11 declarations, opted into the way its window-embedding
// classes do; only this file sees them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ScreenPresence.h"

bool ScreenPresence::isKnownHidden (const juce::Component& component)
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();

    if (peer == nullptr || windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return false;

    const auto window = (::Window) peer->getNativeHandle();

    // Both bars and the read-out ask within one timer pass: one answer for
    // a few milliseconds saves the round trips to the X server.
    struct Answer
    {
        ::Window window = 0;
        juce::uint32 time = 0;
        bool hidden = false;
    };
    static Answer last;
    const auto now = juce::Time::getMillisecondCounter();

    if (last.window == window && now - last.time < 10)
        return last.hidden;

    XWindowAttributes attributes {};
    bool known = false;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        known = juce::X11Symbols::getInstance()->xGetWindowAttributes (windowSystem->getDisplay(), window, &attributes) != 0;
    }

    // IsUnviewable: mapped itself, under a window that is not.
    last = { window, now, known && attributes.map_state != IsViewable };
    return last.hidden;
#else
    juce::ignoreUnused (component);
    return false;
#endif
}
