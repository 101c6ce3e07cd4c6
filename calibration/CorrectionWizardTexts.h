#pragma once

#include "foundation/TextTable.h"

// Shared by the correction wizard's sources and what posts to its window.
namespace CorrectionTexts {

// Command codes the wizard's window takes.
constexpr int kRemoteLevel = 19;
constexpr int kRemoteCancel = 259;
constexpr int kRemoteMiddle = 302;
constexpr int kRemoteRight = 303;
constexpr int kRemoteCancel2 = 305;
constexpr int kRemoteLevelStep = 306;
constexpr int kRemotePink = 307;
constexpr int kRepaintFileInfo = 321;

// Texts of a measurement through a broken input.
constexpr int kTxMeasuringAgain = 1689;
constexpr int kTxInputBrokenHeader = 1696;
constexpr int kTxInputBroken = 1697;

inline QString Tx(int id) { return GetTextById(id); }

} // namespace CorrectionTexts
