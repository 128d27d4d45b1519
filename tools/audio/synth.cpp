#include "synth.h"

#include <algorithm>

namespace zt::tools::synth {

namespace {

double keepFor60(double seconds) { return seconds <= 0 ? 0.0 : std::exp(-6.907755 / (seconds * kRate)); }

}  // namespace

detail::SineTable::SineTable() {
  for (int i = 0; i <= kSineSize; ++i) values[i] = std::sin(2.0 * kPi * i / kSineSize);
}

void Filter::set(double cutoff, double q) {
  cutoff = std::clamp(cutoff, 20.0, 11000.0);
  // Two passes a sample run at twice the rate.
  passes_ = cutoff > 5000.0 ? 2 : 1;
  f_ = 2.0 * std::sin(kPi * cutoff / (passes_ * kRate));
  damp_ = 1.0 / std::max(q, 0.5);
}

EnvelopeRun::EnvelopeRun(const Envelope& shape, double hold)
    : attackStep_(shape.attack > 0 ? 1.0 / (shape.attack * kRate) : 1.0),
      decayKeep_(keepFor60(shape.decay)),
      releaseKeep_(keepFor60(shape.release)),
      sustain_(shape.sustain),
      holdFrames_(std::int64_t(hold * kRate)) {
  if (shape.attack <= 0) level_ = 1.0;
}

double EnvelopeRun::next() {
  if (frame_++ >= holdFrames_) released_ = true;
  if (released_) {
    level_ *= releaseKeep_;
  } else if (attackStep_ > 0) {
    level_ += attackStep_;
    if (level_ >= 1.0) level_ = 1.0, attackStep_ = 0;
  } else {
    level_ = sustain_ + (level_ - sustain_) * decayKeep_;
  }
  return level_;
}

PanGains::PanGains(double pan, double send) {
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
  l = std::cos(angle) * std::numbers::sqrt2;
  r = std::sin(angle) * std::numbers::sqrt2;
  s = 0.5 * (l + r) * send;
}

PluckedString::PluckedString(double hertz, double brightness, double decay, Random& random) {
  // The loss filter averages two samples, the older weighted by `stretch_`:
  // an even average dulls the string most; bright strings keep their highs.
  stretch_ = 0.5 - 0.3 * brightness;
  // It delays the loop by `stretch_` samples; the rest of the period is the
  // line plus a fractional read.
  const double period = double(kRate) / hertz;
  const double exact = period - stretch_;
  const std::size_t length = std::max<std::size_t>(2, std::size_t(exact));
  frac_ = exact - double(length);
  line_.assign(length + 1, 0.0);
  // The burst: noise through a one-pole low pass, without its mean.
  Smooth tone;
  tone.setCutoff(200.0 + brightness * brightness * 9000.0);
  double mean = 0;
  for (double& s : line_) {
    s = tone.process(random.bipolar());
    mean += s;
  }
  mean /= double(line_.size());
  double peak = 1e-9;
  for (double& s : line_) peak = std::max(peak, std::fabs(s -= mean));
  for (double& s : line_) s /= peak;
  // Loss per period so that the string falls by 60 dB in `decay` seconds
  // at 440 Hz, longer below, shorter above.
  const double seconds = decay * std::pow(440.0 / hertz, 0.5);
  feedback_ = std::exp(-6.907755 / (seconds * hertz));
}

double PluckedString::next() {
  const std::size_t n = line_.size();
  const std::size_t next = at_ + 1 == n ? 0 : at_ + 1;
  // The oldest sample is length + 1 behind, the next one length: read
  // `frac_` of a sample past `length`.
  const double out = line_[next] + frac_ * (line_[at_] - line_[next]);
  const double averaged = (1.0 - stretch_) * out + stretch_ * last_;
  last_ = out;
  line_[at_] = averaged * feedback_;
  at_ = next;
  return out;
}

namespace {

class Comb {
 public:
  explicit Comb(std::size_t length) : buffer_(length) {}
  float process(float in, float feedback, float damp) {
    const float out = buffer_[at_];
    store_ = out * (1.0f - damp) + store_ * damp;
    buffer_[at_] = in + store_ * feedback;
    if (++at_ == buffer_.size()) at_ = 0;
    return out;
  }

 private:
  std::vector<float> buffer_;
  std::size_t at_ = 0;
  float store_ = 0;
};

class AllPass {
 public:
  explicit AllPass(std::size_t length) : buffer_(length) {}
  float process(float in) {
    const float held = buffer_[at_];
    const float out = held - in;
    buffer_[at_] = in + held * 0.5f;
    if (++at_ == buffer_.size()) at_ = 0;
    return out;
  }

 private:
  std::vector<float> buffer_;
  std::size_t at_ = 0;
};

constexpr std::size_t kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::size_t kAllPassLengths[] = {556, 441, 341, 225};
constexpr std::size_t kStereoSpread = 23;

}  // namespace

void addReverb(Take& take, const RoomSettings& room) {
  // Two rooms of slightly different sizes make the two sides.
  std::vector<Comb> combsLeft, combsRight;
  std::vector<AllPass> passesLeft, passesRight;
  for (std::size_t n : kCombLengths) combsLeft.emplace_back(n), combsRight.emplace_back(n + kStereoSpread);
  for (std::size_t n : kAllPassLengths) passesLeft.emplace_back(n), passesRight.emplace_back(n + kStereoSpread);
  const float feedback = float(0.7 + 0.28 * room.size);
  const float damp = float(0.4 * room.damping);
  // The room's gain (three times Freeverb's scale of its wet signal), and
  // how much of each side crosses over.
  const float w1 = float(3.0 * room.wet * (room.width / 2 + 0.5));
  const float w2 = float(3.0 * room.wet * ((1.0 - room.width) / 2));
  for (std::size_t i = 0; i < take.frames; ++i) {
    const float in = take.send[i] * 0.03f;
    float l = 0, r = 0;
    for (Comb& c : combsLeft) l += c.process(in, feedback, damp);
    for (Comb& c : combsRight) r += c.process(in, feedback, damp);
    for (AllPass& p : passesLeft) l = p.process(l);
    for (AllPass& p : passesRight) r = p.process(r);
    take.left[i] += l * w1 + r * w2;
    take.right[i] += r * w1 + l * w2;
  }
}

StereoSound finishTake(Take&& take, double rmsDb, double peak, double fadeIn, double fadeOut) {
  const std::size_t n = take.frames;
  std::vector<float>& left = take.left;
  std::vector<float>& right = take.right;
  double sumLeft = 0, sumRight = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sumLeft += double(left[i]) * left[i];
    sumRight += double(right[i]) * right[i];
  }
  // The sides brought to one level: the room's two halves ring unevenly on
  // held chords.
  const double balanceLeft = sumLeft > 0 && sumRight > 0 ? std::pow(sumRight / sumLeft, 0.25) : 1.0;
  const double balanceRight = 1.0 / balanceLeft;
  double top = 1e-9;
  for (std::size_t i = 0; i < n; ++i) {
    left[i] = float(left[i] * balanceLeft);
    right[i] = float(right[i] * balanceRight);
    top = std::max({top, double(std::fabs(left[i])), double(std::fabs(right[i]))});
  }
  const double rms = std::sqrt((sumLeft * balanceLeft * balanceLeft + sumRight * balanceRight * balanceRight) /
                               double(std::max<std::size_t>(2 * n, 1)));
  double gain = rms > 0 ? dbToGain(rmsDb) / rms : 1.0;
  // Peaks above the knee are bent (tanh) toward `peak`, never past it; a
  // take too spiky for that is turned down instead.
  const double knee = 0.7 * peak;
  if (top * gain > 2.5 * peak) gain = 2.5 * peak / top;
  const auto bend = [&](double x) {
    const double a = std::fabs(x);
    if (a <= knee) return x;
    const double room = peak - knee;
    const double bent = knee + room * std::tanh((a - knee) / room);
    return x < 0 ? -bent : bent;
  };
  const double inFrames = std::max(1.0, fadeIn * kRate), outFrames = std::max(1.0, fadeOut * kRate);
  for (std::size_t i = 0; i < n; ++i) {
    double g = 1.0;
    if (double(i) < inFrames) g = double(i) / inFrames;
    const double fromEnd = double(n - 1 - i);
    if (fromEnd < outFrames) {
      const double x = fromEnd / outFrames;  // 1 .. 0
      g *= x * x * (3.0 - 2.0 * x);
    }
    left[i] = float(bend(left[i] * gain) * g);
    right[i] = float(bend(right[i] * gain) * g);
  }
  take.send = {};
  return {std::move(left), std::move(right)};
}

}  // namespace zt::tools::synth
