// The engine block and the engine-sound block of the car definition.
#include "base/binary_file.h"
#include "vehicle/engine.h"

// Reads the fields in file order, each behind the version that has it; a field the version lacks
// keeps the value it had before the call. Version 100, for example, reads displacement, cylinders,
// layout, the turbo word and peakTorqueFraction, then the sound block.
void Engine::Read(BinaryFile* file, int version) {
  if (version >= 180) flags = ReadInt(file);
  if (version >= 18 && version < 60) peakTorque = ReadFloat(file);  // derived again later
  if (version >= 60) {
    displacement = ReadFloat(file);
    cylinders = ReadByte(file);
    layout = ReadByte(file);
    int turboWord = ReadShort(file);
    // Versions 60 to 179 carry no flags word, so a non-zero turbo word sets the turbo flag; from
    // 180 on the word is read only to keep the file position.
    if (version < 180 && turboWord != 0) flags = ENGINE_FLAG_TURBO;
    if (version >= 109) {
      maximumBoost = ReadFloat(file);
      torqueFactor = ReadFloat(file);
    }
    if (version >= 62) peakTorqueFraction = ReadFloat(file);
  }
  if (version >= 167) inertiaFactor = ReadFloat(file);
  ReadSound(file, version);
}

void Engine::ReadSound(BinaryFile* file, int version) {
  if (version >= 162) {
    gainScale = ReadFloat(file);
    ReadFloat(file);  // not used
    // Version 163 reads 9 curves, 164 reads 10 and 165 reads 12; entries past the count keep what
    // they held.
    int curveCount = version >= 165 ? 12 : (version == 164 ? 10 : 9);
    for (int i = 0; i < curveCount; ++i) curves[i].Read(file, version);
  }
  for (int i = 0; i < ENGINE_SOUND_CURVES; ++i) curveSeeds[i] = static_cast<int16_t>(ReadShort(file));
  if (version >= 67) {
    engineGain = ReadFloat(file);
    if (version >= 108) {
      turboWhineGain = ReadFloat(file);
      if (version >= 164) pulseGainFactor = ReadFloat(file);
      if (version >= 165) {
        driveWhineGain1 = ReadFloat(file);
        driveWhineGain2 = ReadFloat(file);
      }
      if (version >= 164) {
        // Four pulse factors of older data; the fixed values are kept.
        for (int i = 0; i < 4; ++i) ReadFloat(file);
      }
    }
    if (version <= 238) ReadFloat(file);  // dropped
    grainNoiseFactor = ReadFloat(file);
    if (version >= 201) {
      int lines = version >= 203 ? 3 : 1;
      for (int i = 0; i < lines; ++i) {
        lineLength[i] = ReadFloat(file);
        lineFeedback[i] = ReadFloat(file);
        if (version >= 203) lengthModulation[i] = ReadFloat(file);
      }
      if (version >= 203) lowPass = ReadFloat(file);
    }
    if (version >= 202) {
      shaperStartSlope = ReadFloat(file);
      shaperEndSlope = ReadFloat(file);
      // Versions 202 and 203 replace the two slopes just read, and the gainScale read above, with
      // fixed values.
      if (version <= 203) {
        shaperStartSlope = 6.0f;
        shaperEndSlope = 0.0f;
        gainScale = 0.5f;
        ReadFloat(file);  // dropped
      }
    }
    if (version >= 206) {
      shapingKind = ReadInt(file);
      softLimit = ReadFloat(file);
    }
    if (version >= 209) {
      turboWhineSmoothing = ReadFloat(file);
      driveWhineSmoothing1 = ReadFloat(file);
      driveWhineSmoothing2 = ReadFloat(file);
    }
  }
  // Runs for every version, so curves the file did not fill are prepared too.
  PrepareSoundCurves();
}

void Engine::PrepareSoundCurves() {
  for (WaveCurve& curve : curves) {
    // Sorting comes first, so the samples are taken from the sorted curve.
    curve.Sort();
    SampleWaveCurve(&curve);
  }
}
