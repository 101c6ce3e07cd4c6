#pragma once

// The process's open-file limit. Desktop sessions often start programs with a
// soft limit of 1024 under a far higher hard one; the web server's connections
// and the measurement's files share it, so the program takes all it may.
namespace OpenFileLimit {

// Raises the soft limit to the hard one; false when the system refused.
bool RaiseToHard();

} // namespace OpenFileLimit
