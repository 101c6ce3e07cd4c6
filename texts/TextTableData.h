#pragma once

// Generated from texts/en.txt and texts/de.txt (see texts/gentexts.cpp).
namespace texts {

constexpr int kTextCount = 1900;

// UTF-8, one entry per id 0..1899; an id without a text is "".
extern const char* const kEnglish[kTextCount];
extern const char* const kGerman[kTextCount];

} // namespace texts
