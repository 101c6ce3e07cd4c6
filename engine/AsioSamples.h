#pragma once

#include <cstdint>
#include <span>

// Sample conversion of the ASIO path, one channel half at a time. No allocation;
// safe on the driver's real-time thread.

// Bytes per sample of every sample type of the driver standard; 0 for unknown numbers.
std::int32_t AsioSampleSize(std::int32_t type);

// Whether the input conversion handles the type (16 to 20).
bool IsConvertibleAsioType(std::int32_t type);

// Writes the frames of one input half into ring (length samples) from position on,
// wrapping; with averagePairs every ring value is the mean of two consecutive samples
// (frames / 2 values). Integer samples are divided by their positive maximum (24-bit
// samples as the upper three bytes of a 32-bit word). Returns the position after the
// last value, or position unchanged for a type that is not convertible.
std::int32_t ConvertAsioInput(const void* half, std::int32_t type, std::int32_t frames,
                              bool averagePairs, double* ring, std::int32_t length,
                              std::int32_t position);

// Fills frames samples of one output block: table value at the play position times
// gain, in the sample type (integer types rounded half to even and held to their
// range), advancing the play position and wrapping after the last table index.
// Returns the new play position; a type other than 16 to 20 writes nothing and
// leaves the position; an empty table gives silence.
std::int32_t FillAsioOutput(void* block, std::int32_t type, std::int32_t frames,
                            std::span<const double> table, std::int32_t position, double gain);
