/*
 * Returns a source record to its defaults by assigning a fresh one.
 */
#include "data/cabinets/IrFileInfo.h"

void IrFileInfo::reset() { *this = IrFileInfo(); }
