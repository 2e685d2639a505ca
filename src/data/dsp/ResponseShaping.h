#pragma once

/** Scales samples[0..n-1] to unit energy. False, leaving them as they were, when their energy
    is zero (a silent response) or not finite. */
bool normaliseEnergy (double* samples, int n);

/** Cuts the quiet lead-in of samples[0..16383]: the sample before the peak that comes closest
    to 1 % of it from below (the earliest on a tie) is moved to index 0, and the end is filled
    with zeros. Nothing changes when sample 0 is already louder than that. */
void autoTrim (double* samples);
