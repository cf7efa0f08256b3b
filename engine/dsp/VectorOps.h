#pragma once

// Block helpers on float arrays. A count of 0 or less, or a null pointer, does nothing.
void copyFloats(int count, const float* source, float* destination);
void zeroFloats(int count, float* destination);
