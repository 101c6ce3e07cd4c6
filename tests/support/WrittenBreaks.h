#pragma once

#include "engine/InputBreaks.h"
#include "engine/SampleRings.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

// The breaks the writer of the sample rings reports of a signal on input 1, as a
// device writes it in buffers of `buffer` samples; positions in samples from the
// signal's start. For the tests and the measurements of what is a break.
struct WrittenBreak {
    qint64 start = 0;
    qint64 length = -1; // -1: still running at the signal's end
    InputBreaks::Held held = InputBreaks::Held::Silence;
};

inline std::vector<WrittenBreak> WrittenBreaks(const std::vector<double>& signal, qint32 buffer = 4800)
{
    auto rings = std::make_unique<SampleRings>();
    std::vector<WrittenBreak> breaks;
    InputBreaks::Event e;
    for (size_t pos = 0; pos < signal.size(); pos += size_t(buffer)) {
        const qint32 n = qint32(std::min<size_t>(size_t(buffer), signal.size() - pos));
        const qint32 from = rings->WritePosition();
        rings->Write(signal.data() + pos, nullptr, n);
        while (rings->breaks().Peek(e)) {
            rings->breaks().Pop();
            const qint64 at = qint64(pos) + SampleRings::Available(from, e.position);
            if (e.kind == InputBreaks::Kind::Begins)
                breaks.push_back({at - e.samples + 1, -1, e.held});
            else if (e.kind == InputBreaks::Kind::Ends && !breaks.empty())
                breaks.back().length = e.samples;
        }
    }
    return breaks;
}
