// The details a tooltip shows for a channel and for a group.
#pragma once

#include <QString>
#include <cstdint>

#include "channels.h"

namespace ferrolist::app {

// A frequency kept in kHz, in MHz without trailing zeros: 11954000 gives
// "11954", 11778500 gives "11778.5".
QString FrequencyMHz(std::int32_t kHz);
// The polarisation flag: set means horizontal ("H"), clear vertical ("V"),
// after the LNB's 18 V line that a set flag switches on.
QString PolarisationText(std::uint32_t pol);
// One line per detail: frequency, polarisation, symbol rate, the service,
// transport stream and network ids, satellite position, the video, audio,
// teletext and PCR PIDs, and whether the channel is scrambled.
QString ChannelDetails(const TChannels& channel);
// "1 channel", "3 channels".
QString GroupDetails(int channelNodes);

}  // namespace ferrolist::app
