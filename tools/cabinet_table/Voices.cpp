#include "Voices.h"

namespace cabinet_table
{

// Character in a few words:
//   Metal US          tight, scooped, brightest break-up, latest roll-off
//   Modern US         deep resonant low end, strong upper presence
//   Modern British    mid-forward, three clear break-up peaks
//   Vintage British   loose low end, low-mid warmth, earliest roll-off (darkest)
//   Standard British  balanced between the modern and vintage British voices
// clang-format off
const CabinetVoice cabinetVoices[5] = {
    { "Metal US", 100.0, { 112.0, 1.8, 3.5 },
      { { 190.0, 1.2, 1.0 }, { 520.0, 0.9, -3.5 }, { 1100.0, 1.5, 1.0 } },
      { { 1650.0, 3.0, 2.0 }, { 2400.0, 2.5, 5.5 }, { 3900.0, 3.0, 4.5 } },
      { 3150.0, 4.0, -4.0 }, 6900.0, 2.9, 0x11ull },
    { "Modern US", 65.0, { 88.0, 1.3, 4.5 },
      { { 140.0, 1.5, 1.5 }, { 420.0, 1.0, -1.5 }, { 900.0, 1.2, 0.5 } },
      { { 2000.0, 2.2, 4.5 }, { 3500.0, 2.8, 5.0 }, { 4700.0, 3.5, 2.5 } },
      { 2700.0, 4.0, -4.0 }, 6300.0, 3.1, 0x22ull },
    { "Modern British", 72.0, { 98.0, 1.4, 3.5 },
      { { 300.0, 1.4, 1.0 }, { 800.0, 0.9, 2.5 }, { 1400.0, 1.6, 1.5 } },
      { { 1800.0, 2.5, 4.0 }, { 3200.0, 3.0, 5.0 }, { 4500.0, 3.0, 3.0 } },
      { 2450.0, 4.0, -5.0 }, 6000.0, 2.7, 0x33ull },
    { "Vintage British", 58.0, { 78.0, 1.1, 5.0 },
      { { 220.0, 1.3, 1.5 }, { 600.0, 1.0, 1.0 }, { 1000.0, 0.8, 2.0 } },
      { { 1550.0, 2.0, 5.0 }, { 2600.0, 2.5, 3.5 }, { 3600.0, 3.0, 1.5 } },
      { 2100.0, 3.5, -4.0 }, 4600.0, 3.3, 0x44ull },
    { "Standard British", 66.0, { 90.0, 1.3, 4.0 },
      { { 250.0, 1.2, 1.5 }, { 520.0, 1.0, -1.0 }, { 1250.0, 1.2, 2.0 } },
      { { 1700.0, 2.4, 3.5 }, { 2900.0, 2.6, 5.5 }, { 4200.0, 3.2, 2.0 } },
      { 3500.0, 3.5, -4.0 }, 5300.0, 3.0, 0x55ull },
};
// clang-format on

// Two dynamics with different presence peaks (a narrow one high up, a broad one
// lower), a flat condenser, and a dark ribbon with the strongest proximity effect
// (figure-of-eight capsule).
// clang-format off
const MicrophoneVoice microphoneVoices[4] = {
    { "Dynamic 57", 110.0, 0.55, { { 5200.0, 1.4, 5.5 }, { 2200.0, 1.2, 1.5 } }, 3000.0, 0.0, 13500.0, 0.707,
      8.0, 200.0, -5.0 },
    { "Dynamic 441", 70.0, 0.6, { { 3300.0, 0.8, 4.0 }, { 1200.0, 1.0, -1.5 } }, 3000.0, 0.0, 15000.0, 0.707,
      7.0, 180.0, -4.5 },
    { "Condenser 1", 28.0, 0.7, { { 11000.0, 0.7, 1.5 }, { 1000.0, 1.0, 0.0 } }, 3000.0, 0.0, 19000.0, 0.707,
      4.0, 150.0, -4.0 },
    { "Ribbon 1", 25.0, 0.7, { { 1000.0, 1.0, 0.0 }, { 1000.0, 1.0, 0.0 } }, 2500.0, -6.0, 9000.0, 0.6,
      12.0, 220.0, -4.0 },
};
// clang-format on

} // namespace cabinet_table
