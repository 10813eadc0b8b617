/*
 * Gathers the workstation's configuration as label/value pairs for display. Most values are read
 * from the INI file named in the data module; a few come from the data module itself, from the
 * disk information of drive C and from the registry of the current user. The result is plain text
 * in display order, with section headings mixed in as ordinary rows, so a caller can show it row
 * by row without knowing what a row means.
 */
#include "core/A_CheckINI.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/VAKOStart.h"

namespace core {

QList<std::pair<QString, QString>> INI_Lesen(const TDataModule01& dm) {
    const QString f = dm.paths.sIniFileName;
    // Captures the file name by reference, so the helper is usable inside this function only. The
    // section and key are Latin-1 literals.
    auto ini = [&](const char* s, const char* k) { return GetIniItem(f, QLatin1String(s), QLatin1String(k)); };
    // a folder as this workstation finds it, not in the file's drive-letter form
    auto ordner = [&](const char* k) { return anzeigePfad(ini("Directories", k)); };
    // Stands in the value column of a section heading, so headings travel as normal pairs and need
    // no row type of their own.
    const QString stars = QStringLiteral("*****************************");
    QString label, hex, fs;
    quint32 serial = 0;
    int maxLen = 0;
    // Fills the variables through its parameters. Only hex and serial are used afterwards, in the
    // Mandant row; the others are there because the call takes them.
    A_Get_FestplattenInfos(QLatin1Char('C'), label, hex, serial, maxLen, fs);
    // Decides the form of the VPNProxy/VPNIP row: with a proxy the row shows it and the address
    // from the file, without one it starts with "nein" and shows GlVPNIP from the data module
    // instead.
    const QString proxy = ini("VPN", "Proxy");
    // When this entry is empty, its row falls back to VPN/VPNHost.
    const QString freigabe = ini("VPN", "VPNFreigabe");
    using platform::RegistryRoot;
    // The order here is the order on screen. The Mandant row joins four values: with Mandant 7,
    // GlMandSys 7, hex 1A2B and serial 6699 it reads "7 [7]     [1A2B/6699]".
    return {
        {QString(), QString()},
        {QStringLiteral("ANWENDUNGS-Parameter"), stars},
        {QStringLiteral("Anwendung/AnwNr"), ini("Anwendung", "AnwNr")},
        {QStringLiteral("Initialisierung"), f},
        {QStringLiteral("Anwendung/Mandant"), ini("Anwendung", "Mandant") + QStringLiteral(" [") + QString::number(dm.GlMandSys) +
                                                  QStringLiteral("]     [") + hex + QLatin1Char('/') + QString::number(serial) +
                                                  QLatin1Char(']')},
        {QStringLiteral("DATENBANK"), stars},
        {QStringLiteral("Database/DBName"), ini("Database", "DBName")},
        {QStringLiteral("Database/DBServer"), ini("Database", "DBServer")},
        {QStringLiteral("VPN-Parameter"), stars},
        {QStringLiteral("VPN/VPNName"), ini("VPN", "VPNName")},
        {QStringLiteral("VPNProxy/VPNIP"), !proxy.isEmpty() ? proxy + QStringLiteral(", IP: ") + ini("VPN", "VPNIP")
                                                             : QStringLiteral("nein, VPNIP: ") + dm.GlVPNIP},
        {QStringLiteral("VPN/VPNFreigabe"), freigabe.isEmpty() ? ini("VPN", "VPNHost") : freigabe},
        {QStringLiteral("VPN/VPNLW1"), ini("VPN", "VPNLW1")},
        {QStringLiteral("VERZEICHNIS-Struktur"), stars},
        {QStringLiteral("Tabellen"), ordner("Table")},
        {QStringLiteral("Dokumente"), ordner("Table_Dok")},
        {QStringLiteral("Projekte"), ordner("Table_Projekt")},
        {QStringLiteral("Lokal"), ordner("Table_Loc")},
        {QStringLiteral("Bilder"), ordner("Table_Pic")},
        {QStringLiteral("Bilder lokal"), ordner("Table_PicLok")},
        {QStringLiteral("Bild-Import"), ordner("Table_PicImp")},
        {QStringLiteral("Programm"), ordner("Prog_Dir")},
        {QStringLiteral("Update"), ordner("Upd_Dir")},
        {QStringLiteral("Backup"), QStringLiteral("Automatisch werktäglich, JYMGmbH")},
        {QStringLiteral("Berichte"), ordner("Report_Dir")},
        {QStringLiteral("PDFCreator"), Read_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("AutoSaveDirectory")) +
                                           QStringLiteral(" | ") +
                                           Read_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("AutoSaveFileName"))},
        {QStringLiteral("PDF-Ablage"), ordner("PDF_Dir")},
        {QStringLiteral("Export"), ordner("Export_Dir")},
        {QStringLiteral("Import"), ordner("Import_Dir")},
    };
}

} // namespace core
