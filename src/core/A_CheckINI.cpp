#include "core/A_CheckINI.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/VAKOStart.h"

namespace core {

QList<std::pair<QString, QString>> INI_Lesen(const TDataModule01& dm) {
    const QString f = dm.paths.sIniFileName;
    auto ini = [&](const char* s, const char* k) { return GetIniItem(f, QLatin1String(s), QLatin1String(k)); };
    const QString stars = QStringLiteral("*****************************");
    QString label, hex, fs;
    quint32 serial = 0;
    int maxLen = 0;
    A_Get_FestplattenInfos(QLatin1Char('C'), label, hex, serial, maxLen, fs);
    const QString proxy = ini("VPN", "Proxy");
    const QString freigabe = ini("VPN", "VPNFreigabe");
    using platform::RegistryRoot;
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
        {QStringLiteral("Tabellen"), ini("Directories", "Table")},
        {QStringLiteral("Dokumente"), ini("Directories", "Table_Dok")},
        {QStringLiteral("Projekte"), ini("Directories", "Table_Projekt")},
        {QStringLiteral("Lokal"), ini("Directories", "Table_Loc")},
        {QStringLiteral("Bilder"), ini("Directories", "Table_Pic")},
        {QStringLiteral("Bilder lokal"), ini("Directories", "Table_PicLok")},
        {QStringLiteral("Bild-Import"), ini("Directories", "Table_PicImp")},
        {QStringLiteral("Programm"), ini("Directories", "Prog_Dir")},
        {QStringLiteral("Update"), ini("Directories", "Upd_Dir")},
        {QStringLiteral("Backup"), QStringLiteral("Automatisch werktäglich, JYMGmbH")},
        {QStringLiteral("Berichte"), ini("Directories", "Report_Dir")},
        {QStringLiteral("PDFCreator"), Read_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("AutoSaveDirectory")) +
                                           QStringLiteral(" | ") +
                                           Read_Registry(RegistryRoot::CurrentUser, kPdfPrinterKey, QStringLiteral("AutoSaveFileName"))},
        {QStringLiteral("PDF-Ablage"), ini("Directories", "PDF_Dir")},
        {QStringLiteral("Export"), ini("Directories", "Export_Dir")},
        {QStringLiteral("Import"), ini("Directories", "Import_Dir")},
    };
}

} // namespace core
