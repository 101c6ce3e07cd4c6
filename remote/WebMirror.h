#pragma once

#include <QString>

#include <array>
#include <mutex>

// What remote displays read of the value fields: per field the value text with its
// unit ("text;unit"), the title, the state, and a change counter for text and title,
// so a browser asks for a text only when its counter moved. Indices 0 to 3 are the
// four value fields; 4 to 7 stay empty with counters 0.
constexpr int kMirrorSize = 8;

struct WebMirrorSnapshot {
    std::array<QString, kMirrorSize> aFeldWert;
    std::array<quint32, kMirrorSize> aStatusWert{};
    std::array<quint32, kMirrorSize> aStatusColor{};
    std::array<QString, kMirrorSize> aFeldLabel;
    std::array<quint32, kMirrorSize> aStatusLabel{};
};

// One field as the main window computed it.
struct MirrorField {
    QString mainText;
    QString unitText;
    int brushId = 0;
    QString title;
    bool showsValue = true; // false while the fields are drawn empty: the state is kept
};

// Written by the main thread, read by the web server's connection threads. Every
// update and every read takes the one lock, so a reader always sees a whole set of
// texts with their matching counters.
class TWebMirror {
public:
    // Texts compare without regard to letter case: only a real change moves a counter.
    void Update(const std::array<MirrorField, 4>& fields);
    // Empties every entry and sets the counters to 0 (at window creation).
    void Clear();

    WebMirrorSnapshot Snapshot() const;
    // "GETWERT" / "GETLABEL": the entry of index 0 to 7; empty for another index.
    QString Wert(int index) const;
    QString Label(int index) const;

private:
    mutable std::mutex lock_;
    WebMirrorSnapshot data_;
};
