/*
 * Keeps a local copy of one scene's 512 channel values and writes every change both to it and to
 * the light store. It also tracks the selected channel and the first channel of the visible
 * 80-channel page. Init must run before editing. Press maps keys to Select and Step, and ChannelAt
 * turns grid cells into channels counted from the page start.
 */
#include "remote/DMXSceneEditor.h"

#include "remote/TDMXData.h"

#include <algorithm>

DMXSceneEditor::DMXSceneEditor(TDMXData& store) : store_(store), values_(kChannels, '\0') {}

void DMXSceneEditor::Init(int mode)
{
    mode_ = mode;
    const QByteArray scene = store_.GetData(mode);
    values_ = QByteArray(kChannels, '\0');
    // A shorter stored scene leaves the remaining channels at 0, and a longer one is cut at 512.
    std::copy_n(scene.constData(), std::min<qsizetype>(scene.size(), kChannels), values_.data());
    // Clearing the selection first lets Select(0) succeed even when channel 0 was selected before.
    selected_ = -1;
    Select(0);
}

int DMXSceneEditor::Value(int channel) const
{
    return channel >= 0 && channel < kChannels ? static_cast<unsigned char>(values_[channel]) : 0;
}

bool DMXSceneEditor::Select(int channel)
{
    if (channel < 0 || channel >= kChannels || channel == selected_)
        return false;
    selected_ = channel;
    // The page moves by whole rows: selecting 95 from start 0 steps start to 10, then 20, so 95
    // lies in the page 20..99.
    while (start_ + 79 < channel)
        start_ += 10;
    while (channel < start_ && start_ > 9)
        start_ -= 10;
    return true;
}

void DMXSceneEditor::Store(int channel, int value)
{
    values_[channel] = char(value);
    store_.UpdateVal(mode_, channel, value);
}

void DMXSceneEditor::Step(int step)
{
    if (selected_ < 0)
        return;
    Store(selected_, std::clamp(Value(selected_) + step, 0, 255));
}

bool DMXSceneEditor::SetValue(int value)
{
    if (selected_ < 0)
        return false;
    Store(selected_, std::clamp(value, 0, 255));
    return true;
}

void DMXSceneEditor::ClearAll()
{
    for (int ch = 0; ch < kChannels; ++ch)
        Store(ch, 0);
}

void DMXSceneEditor::ScrollTo(int position)
{
    start_ = std::clamp(position, 0, kLastStart / 10) * 10;
}

bool DMXSceneEditor::Press(Key key, Modifier m)
{
    const int k = selected_;
    switch (key) {
    case Left:
        if (m == None)
            Select(k - 1);
        else if (m == Shift)
            Select(k % 10 ? k - k % 10 : k - 10);
        else
            Select(k % 100 ? k - k % 100 : k - 100);
        return true;
    case Right:
        if (m == None)
            Select(k + 1);
        else if (m == Shift)
            Select(k - k % 10 + 10);
        else
            Select(k - k % 100 + 100);
        return true;
    case Up:
        Step(m == None ? 1 : m == Shift ? 10 : 100);
        return true;
    case Down:
        Step(m == None ? -1 : m == Shift ? -10 : -100);
        return true;
    case C:
        if (m != None)
            return false;
        Step(-255);
        return true;
    case F:
        if (m != None)
            return false;
        Step(255);
        return true;
    }
    return false;
}

int DMXSceneEditor::ChannelAt(int row, int column) const
{
    const int k = start_ + kColumns * row + column;
    return k < kChannels ? k : -1;
}
