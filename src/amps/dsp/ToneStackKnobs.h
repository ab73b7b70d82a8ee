#pragma once

// The three knob positions every tone stack keeps ("Low", "Mid", "High"), as the
// normalised values the stage hands over. Setters only store: the positions reach
// the filter at the next update() (and, for the ramped bases, the commit after it).

namespace lurio
{

template <class FilterBase>
class ToneStackKnobs : public FilterBase
{
public:
    void setLow (float value) noexcept { low = value; }
    void setMid (float value) noexcept { mid = value; }
    void setHigh (float value) noexcept { high = value; }

    float getLow() const noexcept { return low; }
    float getMid() const noexcept { return mid; }
    float getHigh() const noexcept { return high; }

protected:
    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
};

} // namespace lurio
