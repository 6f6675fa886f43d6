/*
 * Extracts one flag per channel, with entry i belonging to channel i.
 */
#include "hardware/settings_records.h"

namespace korvex::hw {

ChannelEnables channelEnables(const OscilloscopeSettings& settings) {
  ChannelEnables enables;
  enables.reserve(settings.channels.size());
  for (const auto& channel : settings.channels) enables.push_back(channel.enabled);
  return enables;
}

ChannelEnables channelTriggerEnables(const OscilloscopeSettings& settings) {
  ChannelEnables enables;
  enables.reserve(settings.channels.size());
  // Taken as set, even for a channel that is itself disabled.
  for (const auto& channel : settings.channels) enables.push_back(channel.triggerEnabled);
  return enables;
}

}  // namespace korvex::hw
