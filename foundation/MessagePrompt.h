#pragma once

#include <QString>

class QObject;

// The program's questions and error reports go through one prompt: the message form
// with a header, a text and up to three buttons (left, centre, right). Core code asks
// through the installed IMessagePrompt, so it needs no window; the program installs
// the form (foundation/ui/WidgetMessagePrompt.h), tests install a scripted one.

// Result codes of a message.
constexpr int kMsgRight = 4;
constexpr int kMsgCentre = 8;
constexpr int kMsgLeft = 2;
constexpr int kMsgClosed = 1; // closed any other way (the close icon)

// A message with its texts given. A button shows only when its caption is longer
// than one character. owner: the window the form belongs to (may be null).
struct MessageRequest {
    QString text = {};
    QString header = {};
    QString left = {};
    QString centre = {};
    QString right = {};
    QObject* owner = nullptr;
};

// A message from the text table. Each text is the table's text of its id; a button
// id of 0 or below gives no button.
struct MessageIds {
    int text = 0;
    int header = 0;
    int left = 0;
    int centre = 0;
    int right = 0;
    QObject* owner = nullptr;
};

// The same with the message text itself given.
struct MessageTextIds {
    QString text = {};
    int header = 0;
    int left = 0;
    int centre = 0;
    int right = 0;
    QObject* owner = nullptr;
};

class IMessagePrompt {
public:
    virtual ~IMessagePrompt() = default;
    // Shows the message and waits for the answer; returns one of the result codes.
    virtual int ask(const MessageRequest& request) = 0;
};

// The installed prompt; nullptr until the program or a test installs one.
void SetMessagePrompt(IMessagePrompt* prompt);
IMessagePrompt* MessagePrompt();

// Whether a caption gives a visible button.
inline bool IsButtonCaptionShown(const QString& caption) { return caption.size() > 1; }

// Ask through the installed prompt. Without one nothing can be shown and the message
// counts as closed (kMsgClosed), the answer that never confirms anything.
int ShowTMessage(const MessageRequest& request);
int ShowMessageById(const MessageIds& ids);
int ShowMessageText(const MessageTextIds& ids);

// The request ShowMessageById / ShowMessageText build from the text table.
MessageRequest MessageRequestFromIds(const MessageIds& ids);
MessageRequest MessageRequestFromIds(const MessageTextIds& ids);
