#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace db { class Connection; }

namespace core {

// Folders and transfer strings that windows hand to each other (the second data module).
struct TDM_ITBBasis {
    QString sIniFileName;      // full native path of vako.ini
    QString sTableDir;         // central data folder
    QString sTableDirLoc;
    QString sTableDirPic;
    QString sTableDirPic_Lok;
    QString sTableDirPicImp;
    QString sTableProjekt;
    QString sDatExpDir;
    QString sDatImpDir;
    QString sDokDir;
    QString sBackupDir;
    QString sReportDir;
    QString sRechDir;
    QString strInstDir;
    QString usernamex;         // the operating-system user, read after connecting
    QString VuString1, VuString2, VuString3, VuString4, VuString5, VuString6, VuString7, VuString8, VuString9;
    QString sPreSelect0;
    QString AFileName, FFileName;   // the remark editor's file to load and file to save

    // A file below the central data folder ("Dokumente\\hilfe"), as a native path: the folder may be a
    // Windows path from the configuration, so it always goes through the path mapping.
    QString tableFile(const QString& relative) const;
};

// The program-wide state. One instance per run, handed explicitly to the rules that need it.
struct TDataModule01 {
    // connection
    std::unique_ptr<db::Connection> connection;
    // Every writer reaches the connection through here, so the connection knows whose rows it writes.
    db::Connection& db() const;
    QString DBName, DBServer, DBUser, DbPassword;
    QString DBDriver;          // "SQLITE" or "PSQL"
    bool GlVPN = false;
    QString GlVPNName, GlVPNIP, GlVPNFreigabe, GlVPNLW1, GLVPNLW2;
    QString VPNBenutzer, VPNKennw;
    bool GlRDP_Sitzung = false;
    QString GlAktDBName;

    // program
    QString GlVersion;
    int GlDBVer = 0;
    bool GlAbbruch = false;
    bool GlModify = false;
    QString GlUpdate;
    QString GlWSNr;
    QString glExtern;
    QString GlHDNr;
    int GlAnwNr = 0;
    int GlFehPro = 0;
    int GlLern = 0;
    QString GlHeute;
    QString GlJJJJMMTT;
    QString GlPfad1, GlPfadProg, GlPfadUpd, GlPFadPDF;
    bool Glpdfcreator = false;
    int GLTBHeight = 0;
    double GlMWSt1 = 0, GlMWSt2 = 0, GlMWSt1C = 0, GlMWSt2C = 0;

    // tenant and own company
    QString GlMandant;
    int GlMandSys = 0;
    int GlPrfBewertung = 0;
    int GlMandSysKund = 0;
    int GlFirmenNr = 0;
    QString GlFirmAbk;
    QString FName, FName1, FName2, FName3, FPLZ, FOrt, FStrasse, FTelefon, FeMail, FKoordN, FKoordO;
    bool GlBetriebe = true;

    // user
    QString GlNKz;
    int GlLfdNr005 = 0;
    QString GlPersNr, GlBenutzer, GlBenutzerName;
    int GlZugriff = 0;
    int glFunktion = 0;            // function code of the staff member
    bool GlServiceLogin = false;   // the built-in service log-in, not a staff row
    QString GlMenu;
    int GlActivePage = 0;   // preset page of the monitoring board; nothing sets it
    int GlZ1 = 0, GlZ2 = 0, GlZ3 = 0, GlZ4 = 0, GlZ5 = 0;
    QStringList GlLiZugriff001, GlLiZugriff010;

    // active customer
    int GlLfdNr001 = 0;
    QString GlKdNr, GlSuchName, GlKName1, GlKName2, GlKPLZ, GlKOrt, GlKStrasse, GlKKoordN, GlKKoordO;
    QString GlExtDBNr;
    int sel_lfdnr001 = 0;   // the record card's contact selection; the main windows clear it

    // current object, order and inspection
    int Gl_ObjLfdNr = 0, Gl_ParentLfdNr = 0;
    int GlParentLfdNr = 0;
    QString GlParentName;
    QString GlAktPrfArt;
    QDate GlAktPrfDatum;
    QString GlAtrNrS, GlAtrNrS_Org;
    int GlAtrNrI = 0, GlAtrJahr = 0, GlAtrMANr = 0;
    QString GlAtrArtKz, GlAtrStatus;
    int GlLfdNr061 = 0;
    int GlBefundKopfSatzNr = 0;
    QString GlLetztDat;
    QString GlNameEbene0, GlNameEbene1, GlObjektId;
    int GlGruppe = 0, GloGruppe = 0;
    int GlLfdNrAnlage = 0;
    int GlSchluessel = 0;
    QStringList GlChildLi, GlChildLi_2, GlStringListe, GlFehlerliste;

    // printer assignment last applied
    QString GlDruckername, GlDruckerEinzugName;
    int GlDruckerEinzug = 0, GlDruckerDuplex = 0;

    // second data module
    TDM_ITBBasis paths;

    // The firm logo of the current client, "logo_<Mandant>.png" in the central data folder, as a native path.
    QString logoFile() const { return paths.tableFile(QStringLiteral("logo_") + GlMandant + QStringLiteral(".png")); }

    TDataModule01();
    ~TDataModule01();
    TDataModule01(const TDataModule01&) = delete;
    TDataModule01& operator=(const TDataModule01&) = delete;
};

// The tenant number (GlMandant) as the Mandant columns hold it.
inline int mandantNr(const TDataModule01& dm) { return dm.GlMandant.trimmed().toInt(); }

} // namespace core
