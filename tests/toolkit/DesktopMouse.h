#pragma once

// Drives the framework's real mouse source, so that components see the same events
// and button state (isMouseButtonDown) as under a user's hand. The window uses an
// in-process peer instead of a native one: events arrive exactly as a native peer
// would deliver them, but nothing depends on a window manager being present.

#include <juce_gui_basics/juce_gui_basics.h>

class DesktopMouse
{
public:
    explicit DesktopMouse(int width = 400, int height = 400)
    {
        window.setBounds(0, 0, width, height);
        window.setVisible(true);
        window.addToDesktop(0);
    }

    ~DesktopMouse()
    {
        if (buttonDown)
            up(lastPosition);
        window.removeFromDesktop();
    }

    juce::Component& root() { return window; }

    // Positions are in the window's coordinates.
    void move(juce::Point<float> position) { send(position, juce::ModifierKeys()); }
    void down(juce::Point<float> position)
    {
        // Presses are spaced far apart in time, so two of them never make a double-click.
        now += 5000;
        buttonDown = true;
        send(position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    }
    void drag(juce::Point<float> position)
    {
        send(position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    }
    void up(juce::Point<float> position)
    {
        buttonDown = false;
        send(position, juce::ModifierKeys());
    }
    void click(juce::Point<float> position)
    {
        down(position);
        up(position);
    }
    void wheel(juce::Point<float> position, float deltaY)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        now += 100;
        peer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, position, now, details);
    }

    juce::ComponentPeer* peer() { return window.getPeer(); }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        Peer(juce::Component& c, int flags) : juce::ComponentPeer(c, flags) {}

        void* getNativeHandle() const override { return nullptr; }
        void setVisible(bool) override {}
        void setTitle(const juce::String&) override {}
        void setBounds(const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
        juce::Rectangle<int> getBounds() const override { return bounds; }
        juce::Point<float> localToGlobal(juce::Point<float> p) override
        {
            return p + bounds.getPosition().toFloat();
        }
        juce::Point<float> globalToLocal(juce::Point<float> p) override
        {
            return p - bounds.getPosition().toFloat();
        }
        void setMinimised(bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen(bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon(const juce::Image&) override {}
        bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop(bool) override { return false; }
        void toFront(bool) override {}
        void toBehind(juce::ComponentPeer*) override {}
        bool isFocused() const override { return true; }
        void grabFocus() override {}
        void repaint(const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha(float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
        void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        juce::Rectangle<int> bounds;
    };

    class Window : public juce::Component
    {
        juce::ComponentPeer* createNewPeer(int styleFlags, void*) override
        {
            return new Peer(*this, styleFlags);
        }
    };

    void send(juce::Point<float> position, juce::ModifierKeys mods)
    {
        lastPosition = position;
        now += 10;
        peer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, now);
    }

    // One event clock for every instance, because the mouse source is global.
    static inline juce::int64 now = juce::Time::currentTimeMillis();

    Window window;
    juce::Point<float> lastPosition;
    bool buttonDown = false;
};
