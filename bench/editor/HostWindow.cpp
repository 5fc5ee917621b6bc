/*
 * Swaps a window's content between a plain panel and the plug-in's editor, which the window owns
 * but its content slot does not, so each swap must detach a component before it is deleted.
 */
#include "HostWindow.h"

HostWindow::HostWindow (juce::AudioPluginInstance& instanceToShow, juce::Point<int> topLeft)
    : juce::DocumentWindow ("Editor benchmark", juce::Colours::black, 0, true),
      instance (instanceToShow)
{
    // Without a window manager the native window is just the content.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    emptyPanel.setSize (713, 780);
    setContentNonOwned (&emptyPanel, true);
    setTopLeftPosition (topLeft);
    setVisible (true);
}

HostWindow::~HostWindow()
{
    closeEditor();
    clearContentComponent();
}

void HostWindow::openEditor()
{
    editor.reset (instance.createEditorIfNeeded());

    if (editor != nullptr)
        setContentNonOwned (editor.get(), true);
}

void HostWindow::closeEditor()
{
    if (editor == nullptr)
        return;

    // The panel goes in first, so the window never holds a deleted editor.
    setContentNonOwned (&emptyPanel, true);
    editor.reset();
}

unsigned long HostWindow::getNativeWindow() const
{
    auto* peer = getPeer();
    // Zero means there is no native window.
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0ul;
}
