#pragma once

// The parameters' fixed order: each one's JUCE parameter index, its place in
// OndellaAudioProcessor::parameterList, and its place among the module's own
// parameters as a host lists them.
namespace ParameterIndex
{
enum : int
{
    threshold = 0,
    ceiling = 1,
    release = 2,
    stereo = 3,
    count = 4
};
} // namespace ParameterIndex
