/*
 * Formats a channel table entry, and a group's channel count, as translated tooltip text. Values
 * kept in units a thousand times smaller than shown (kHz shown as MHz, the symbol rate shown in
 * kS/s) go through Thousandths, which splits them into a whole part and a three-digit remainder.
 * ChannelDetails joins one translated line per field with newlines. Strings are marked with
 * QT_TRANSLATE_NOOP and looked up by Tr under the same context, "ChannelDetails".
 */
#include "channel_details.h"

#include <QCoreApplication>
#include <QStringList>

namespace ferrolist::app {

namespace {
constexpr int kUnitsPerThousand = 1000;

QString Tr(const char* text) { return QCoreApplication::translate("ChannelDetails", text); }

// value / 1000 with up to three decimals, trailing zeros dropped.
QString Thousandths(qint64 value) {
    const qint64 whole = value / kUnitsPerThousand;
    const qint64 rest = qAbs(value % kUnitsPerThousand);
    // Integer division truncates toward zero, so -500 gives a whole part of 0 and would lose its
    // sign; the minus is put back here. -1500 gives whole -1 and rest 500, so "-1.5".
    QString text =
        (value < 0 && whole == 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
    if (rest != 0) {
        // Pads to three digits before trimming: a rest of 50 becomes "050", then "05", so 11778050
        // gives "11778.05".
        QString decimals = QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text;
}
}  // namespace

QString FrequencyMHz(std::int32_t kHz) { return Thousandths(kHz); }

QString PolarisationText(std::uint32_t pol) {
    // Any nonzero value counts as set.
    return pol != 0 ? QStringLiteral("H") : QStringLiteral("V");
}

QString ChannelDetails(const TChannels& c) {
    const auto yesNo = [](std::uint32_t flag) {
        return flag != 0 ? Tr(QT_TRANSLATE_NOOP("ChannelDetails", "yes"))
                         : Tr(QT_TRANSLATE_NOOP("ChannelDetails", "no"));
    };
    return QStringList{
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Frequency: %1 MHz"))
            .arg(FrequencyMHz(c.ChID.m_Freq)),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Polarisation: %1")).arg(PolarisationText(c.Pol)),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Symbol rate: %1 kS/s")).arg(Thousandths(c.SR)),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "SID: %1")).arg(c.ChID.m_SID),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "TSID: %1")).arg(c.ChID.m_TID),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "NID: %1")).arg(c.ChID.m_NID),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Satellite position: %1")).arg(c.ChID.m_SatPosition),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Video PID: %1")).arg(c.VideoPID),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Audio PID: %1")).arg(c.AudioPID),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Teletext PID: %1")).arg(c.TTPID),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "PCR PID: %1")).arg(c.PCRPID),
        Tr(QT_TRANSLATE_NOOP("ChannelDetails", "Scrambled: %1")).arg(yesNo(c.Crypt)),
    }
        .join(QLatin1Char('\n'));
}

QString GroupDetails(int channelNodes) {
    // Only exactly 1 takes the singular; 0 gives "0 channels".
    return channelNodes == 1
               ? Tr(QT_TRANSLATE_NOOP("ChannelDetails", "1 channel"))
               : Tr(QT_TRANSLATE_NOOP("ChannelDetails", "%1 channels")).arg(channelNodes);
}

}  // namespace ferrolist::app
