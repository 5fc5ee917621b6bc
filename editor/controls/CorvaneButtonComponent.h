#pragma once

#include "CorvaneMainButtonComponent.h"

#include <functional>

// The stereo-link button with its mouse handling. In toggle mode (mode true)
// a press shows the pressed picture and the release flips the parameter; in
// momentary mode the parameter flips at the press and back at the release.
// Either way one change gesture spans the press to the release.
class CorvaneButtonComponent : public CorvaneMainButtonComponent
{
public:
    // An empty handler is replaced by the mode's own for that event.
    CorvaneButtonComponent (juce::RangedAudioParameter* parameterToControl,
                            bool mode,
                            std::function<void()> releaseHandler = {},
                            std::function<void()> pressHandler = {});
    ~CorvaneButtonComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void togglePress();
    void toggleRelease();
    void momentaryPress();
    void momentaryRelease();

    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;
    bool mode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneButtonComponent)
};
