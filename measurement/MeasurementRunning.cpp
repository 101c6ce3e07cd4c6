/*
 * Defines the program-wide running flag; it starts out false.
 */
#include "measurement/MeasurementRunning.h"

std::atomic<bool> MeasurementRunning{false};
