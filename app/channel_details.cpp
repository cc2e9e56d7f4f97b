#include "channel_details.h"

#include <QStringList>

namespace ferrolist::app {

namespace {
constexpr int kUnitsPerThousand = 1000;

// value / 1000 with up to three decimals, trailing zeros dropped.
QString Thousandths(qint64 value) {
    const qint64 whole = value / kUnitsPerThousand;
    const qint64 rest = qAbs(value % kUnitsPerThousand);
    QString text =
        (value < 0 && whole == 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (rest != 0) {
        QString decimals = QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text;
}
}  // namespace

QString FrequencyMHz(std::int32_t kHz) { return Thousandths(kHz); }

QString PolarisationText(std::uint32_t pol) {
    return pol != 0 ? QStringLiteral("H") : QStringLiteral("V");
}

QString ChannelDetails(const TChannels& c) {
    const auto yesNo = [](std::uint32_t flag) {
        return flag != 0 ? QStringLiteral("yes") : QStringLiteral("no");
    };
    return QStringList{
        QStringLiteral("Frequency: %1 MHz").arg(FrequencyMHz(c.ChID.m_Freq)),
        QStringLiteral("Polarisation: %1").arg(PolarisationText(c.Pol)),
        QStringLiteral("Symbol rate: %1 kS/s").arg(Thousandths(c.SR)),
        QStringLiteral("SID: %1").arg(c.ChID.m_SID),
        QStringLiteral("TSID: %1").arg(c.ChID.m_TID),
        QStringLiteral("NID: %1").arg(c.ChID.m_NID),
        QStringLiteral("Satellite position: %1").arg(c.ChID.m_SatPosition),
        QStringLiteral("Video PID: %1").arg(c.VideoPID),
        QStringLiteral("Audio PID: %1").arg(c.AudioPID),
        QStringLiteral("Teletext PID: %1").arg(c.TTPID),
        QStringLiteral("PCR PID: %1").arg(c.PCRPID),
        QStringLiteral("Scrambled: %1").arg(yesNo(c.Crypt)),
    }
        .join(QLatin1Char('\n'));
}

QString GroupDetails(int channelNodes) {
    return channelNodes == 1 ? QStringLiteral("1 channel")
                             : QStringLiteral("%1 channels").arg(channelNodes);
}

}  // namespace ferrolist::app
