#include "apps/sim/FaultModel.h"

#include <algorithm>
#include <cmath>

namespace selvo {

namespace {

constexpr double kFramesPerMs = 60.0 / 1000.0;

}  // namespace

FaultModel::FaultModel(uint32_t seed, FaultSettings settings)
    : m_settings(settings), m_random(seed) {
  m_settings.loss = std::clamp(m_settings.loss, 0.0, 1.0);
  m_settings.delayMs = std::max(0.0, m_settings.delayMs);
  m_settings.jitterMs = std::max(0.0, m_settings.jitterMs);
}

double FaultModel::uniform() { return m_random() / (static_cast<double>(m_random.max()) + 1); }

bool FaultModel::drops() {
  // No draw when nothing can be lost, so a loss-free run keeps the same delays.
  if (m_settings.loss <= 0) return false;
  return uniform() < m_settings.loss;
}

long FaultModel::delayFrames() {
  double ms = m_settings.delayMs;
  if (m_settings.jitterMs > 0) ms += (2 * uniform() - 1) * m_settings.jitterMs;
  return std::max(1L, std::lround(std::max(0.0, ms) * kFramesPerMs));
}

}  // namespace selvo
