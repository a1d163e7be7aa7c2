/*
 * Defines the shared world texture table, initially empty: null with count zero.
 */
#include "gfx/texture_record.h"

TextureRecord* WorldTextureRecords = nullptr;
int32_t WorldTextureRecordCount = 0;
