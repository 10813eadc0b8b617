/*
 * Carries a stored printer assignment over to a QPrinter. INI_Drucker reads the assignment,
 * selects the printer, records the values in dm and hands the numbers to Ini_Einstellungen, which
 * translates each code and leaves the printer's setting alone where there is no match. Paper bins
 * come from one fixed table that serves both the translation and the readable bin names.
 */
#include "core/Drucker_print.h"

#include "core/DataModule.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace core {
namespace {

struct Bin {
    int code;
    QPrinter::PaperSource source;
    const char* name;
};

// The bins every printer driver numbers alike; drivers number their own bins from 256 on.
const Bin kBins[] = {
    {1, QPrinter::Upper, "Oberer Schacht"},       {2, QPrinter::Lower, "Unterer Schacht"},
    {3, QPrinter::Middle, "Mittlerer Schacht"},   {4, QPrinter::Manual, "Manuelle Zufuhr"},
    {5, QPrinter::Envelope, "Umschlag"},          {6, QPrinter::EnvelopeManual, "Umschlag manuell"},
    {7, QPrinter::Auto, "Automatische Auswahl"},  {8, QPrinter::Tractor, "Traktor"},
    {9, QPrinter::SmallFormat, "Kleinformat"},    {10, QPrinter::LargeFormat, "Großformat"},
    {11, QPrinter::LargeCapacity, "Großraumfach"}, {14, QPrinter::Cassette, "Kassette"},
    {15, QPrinter::FormSource, "Formularquelle"},
};

// Points into the static table, so the result stays valid; null for codes without an entry, such
// as 12 or 256.
const Bin* binOf(int code) {
    for (const Bin& b : kBins)
        if (b.code == code) return &b;
    return nullptr;
}

bool printerHasBin(const QPrinter& printer, const Bin& b) {
#ifdef Q_OS_WIN
    return printer.supportedPaperSources().contains(b.source);
#else
    // Qt reports the bins of a printer on Windows only; elsewhere the standard bins are offered.
    Q_UNUSED(printer);
    Q_UNUSED(b);
    return true;
#endif
}

} // namespace

std::optional<QPrinter::PaperSource> paperSourceOfBin(int bin) {
    if (const Bin* b = binOf(bin)) return b->source;
    return std::nullopt;
}

std::optional<QPrinter::DuplexMode> duplexOfCode(int duplex) {
    switch (duplex) {
    case 1: return QPrinter::DuplexNone;
    case 2: return QPrinter::DuplexLongSide;
    case 3: return QPrinter::DuplexShortSide;
    default: return std::nullopt;
    }
}

// The name must match an installed printer exactly, including case.
QString installedPrinterOrDefault(const QString& name) {
    if (!name.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name)) return name;
    return QPrinterInfo::defaultPrinterName();
}

bool INI_Drucker(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, QPrinter& printer) {
    const Druckerzuordnung z = Lies_Druckerzuordnung(dm, u_wsnr, u_sa1);
    if (z.DruckerName.isEmpty()) {
        printer.setPrinterName(QPrinterInfo::defaultPrinterName());
        return false;
    }
    printer.setPrinterName(installedPrinterOrDefault(z.DruckerName));
    // These keep the stored name and numbers even when the default printer stands in for one that
    // is not installed or a code has no Qt value.
    dm.GlDruckername = z.DruckerName;
    dm.GlDruckerEinzug = z.Einzug;
    dm.GlDruckerEinzugName = z.EinzugName;
    dm.GlDruckerDuplex = z.Duplex;
    Ini_Einstellungen(printer, z.Einzug, z.Duplex, z.Orientation);
    return true;
}

void Ini_Einstellungen(QPrinter& printer, int bin, int duplex, int orientation) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    // 0 means not set, and a code without a Qt value is skipped as well, so the printer keeps what
    // it had; duplex and orientation follow the same pattern.
    if (bin > 0)
        if (const auto s = paperSourceOfBin(bin)) printer.setPaperSource(*s);
    if (duplex > 0)
        if (const auto d = duplexOfCode(duplex)) printer.setDuplex(*d);
    if (orientation > 0)
        if (const auto o = orientationOfCode(orientation)) printer.setPageOrientation(*o);
}

QString GetBinnames(const QPrinter& printer, int u_ibin) {
    const Bin* b = binOf(u_ibin);
    if (!b || !printerHasBin(printer, *b)) return {};
    const QString s = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(b->name)).arg(b->code);
    // Cutting before the bracket leaves the trailing blank: code 2 builds "Unterer Schacht (2)"
    // and returns "Unterer Schacht ". A name in the table must therefore contain no opening
    // bracket.
    return s.left(s.indexOf(QLatin1Char('(')));
}

} // namespace core
