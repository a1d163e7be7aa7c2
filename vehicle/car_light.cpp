/*
 * Hands only the lit colour to ReadColour for filling.
 */
#include "vehicle/car_light.h"

void CarLight::ReadLitColour(BinaryFile* file) { ReadColour(&litColour, file); }
