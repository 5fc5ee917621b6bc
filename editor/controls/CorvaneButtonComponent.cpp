/*
 * Sends mouse presses and releases to two stored handlers, which the constructor picks once: the
 * caller's own, or else the pair for the mode. The handlers act on the parameter through the base
 * class.
 */
#include "CorvaneButtonComponent.h"

CorvaneButtonComponent::CorvaneButtonComponent (juce::RangedAudioParameter* parameterToControl,
                                                bool modeToUse,
                                                std::function<void()> releaseHandler,
                                                std::function<void()> pressHandler)
    : CorvaneMainButtonComponent (parameterToControl, modeToUse),
      mode (modeToUse)
{
    if (releaseHandler)
        onMouseUp = std::move (releaseHandler);
    else
        onMouseUp = std::bind (mode ? &CorvaneButtonComponent::toggleRelease
                                    : &CorvaneButtonComponent::momentaryRelease,
                               this);

    // The mode's press handler begins the change gesture and its release handler ends it, so the
    // two belong together.
    if (pressHandler)
        onMouseDown = std::move (pressHandler);
    else
        onMouseDown = std::bind (mode ? &CorvaneButtonComponent::togglePress
                                      : &CorvaneButtonComponent::momentaryPress,
                                 this);
}

CorvaneButtonComponent::~CorvaneButtonComponent() = default;

// Any mouse button presses; JUCE sends the release here wherever the pointer is.
void CorvaneButtonComponent::mouseDown (const juce::MouseEvent&) { onMouseDown(); }
void CorvaneButtonComponent::mouseUp (const juce::MouseEvent&) { onMouseUp(); }

void CorvaneButtonComponent::togglePress()
{
    attachment.beginGesture();
    pressed = true;
    repaint();
}

void CorvaneButtonComponent::toggleRelease()
{
    // Cleared before the flip, whose repaint then shows the new on or off picture. The gesture
    // ends last so that the change falls inside it.
    pressed = false;
    toggleParameter();
    attachment.endGesture();
}

void CorvaneButtonComponent::momentaryPress()
{
    attachment.beginGesture();
    toggleParameter();
}

void CorvaneButtonComponent::momentaryRelease()
{
    pressed = false;
    // Flips whatever value it finds instead of restoring a stored one: 0 becomes 1 at the press
    // and 0 again here.
    toggleParameter();
    attachment.endGesture();
}
