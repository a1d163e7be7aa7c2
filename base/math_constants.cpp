// The shared constant vectors, matrix and transform.
#include "base/fixed_math.h"

FixedVec ZeroVector;
FixedVec UnitX;
FixedVec UnitY;
FixedVec UnitZ;
FixedMatrix IdentityMatrix;
FixedTransform IdentityTransform;

// Must run before the constants are read, and in this order: the matrix is built from the unit
// vectors, the transform from the matrix and zero vector.
void InitMathConstants() {
  SetVec(&ZeroVector, 0, 0, 0);
  SetVec(&UnitX, 65536, 0, 0);
  SetVec(&UnitY, 0, 65536, 0);
  SetVec(&UnitZ, 0, 0, 65536);
  MatrixFromColumns(&IdentityMatrix, &UnitX, &UnitY, &UnitZ);
  InitTransform(&IdentityTransform, &IdentityMatrix, &ZeroVector);
}
