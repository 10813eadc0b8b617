/*
 * Fills a test database with what billing needs, writing the rows through core::insertRecord. A
 * test calls grundlage once for chart, parameters, company, rates and folders, then adds customers
 * with kunde and positions with position under numbers it picks itself; a position names its
 * customer by that number. pdfText goes the other way and reads a finished PDF back as text.
 */
#pragma once
#include "Kontenplan.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"

#include <QDate>
#include <QProcess>
#include <QString>

// Own company, customers with billing conditions and open billing positions for the invoice run.
namespace testrech {

inline void firma(core::TDataModule01& dm) {
    core::insertRecord(dm.db(), "VAKO013",
                       core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Bezeichnung", "Spielplatz-Prüfdienst"}, {"FirmenAbk", "SPD"},
                                    {"Name1", "Spielplatz-Prüfdienst GmbH"}, {"Name2", "Sicherheit für Kinder"}, {"Strasse", "Hafenstraße 4"},
                                    {"PLZ", "20457"}, {"Ort", "Hamburg"}, {"Tel1", "040 123456"}, {"Fax", "040 123457"},
                                    {"EMail", "info@pruefdienst.example"}, {"WWW", "www.pruefdienst.example"}, {"Bank1", "Hamburger Sparkasse"},
                                    {"IBAN1", "DE12200505501234567890"}, {"BIC1", "HASPDEHHXXX"}, {"Bank2", "Postbank"},
                                    {"IBAN2", "DE44200100200987654321"}, {"BIC2", "PBNKDEFF"}, {"StNr", "27/123/45678"},
                                    {"USTId", "DE123456789"}, {"Register", "Amtsgericht Hamburg HRB 4711"}, {"GlaeubigerId", "DE98ZZZ09999999999"}});
}

// The number decides the rest: lfdNr 2 gives KdNr "1002", and the search name is the place in
// capitals, "Bargteheide" becoming "BARGTEHEIDE". Tests compare window labels with these values.
inline void kunde(core::TDataModule01& dm, int lfdNr, const QString& name, int zkond = 2, const QString& sperre = {}) {
    core::insertRecord(dm.db(), "VAKO001",
                       core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"KdNr", QString::number(1000 + lfdNr)}, {"SuchName", name.toUpper()},
                                    {"Name1", "Gemeinde " + name}, {"Name2", "Bauhof"}, {"Strasse", "Marktplatz 1"}, {"PLZS", "21465"},
                                    {"Ort", name}, {"TreeSort3", sperre}});
    core::insertRecord(dm.db(), "VAKO003",
                       core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", lfdNr}, {"ZKond", zkond}, {"IBAN", "DE02120300000000202051"}});
}

// Amount, tax and quantity are passed as text with a decimal point, so no binary rounding gets in.
// The default status is one blank, not an empty string.
inline int position(core::TDataModule01& dm, int lfdNr, int kunde, const char* betrag, const char* steuer, const char* anzahl = "1",
                    const QString& status = " ", int marke = 0, const QString& artText = "Jahreshauptuntersuchung") {
    core::insertRecord(dm.db(), "VAKO060",
                       core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", kunde}, {"LDat", QDate::currentDate().addDays(-10)},
                                    {"ArtNr", "JHU-" + QString::number(lfdNr)}, {"ArtText", artText}, {"Anzahl", anzahl}, {"Faktor", "1"},
                                    {"Betrag", betrag}, {"BruttoBetrag", "0"}, {"Steuer", steuer}, {"Status", status}, {"LfdNrX", marke}});
    return lfdNr;
}

// The program's rates, the database name and the folders below `ordner`, as a workstation has them: the
// data folder in the Windows form vako.ini holds, on a drive whose folder is `ordner`.
inline void saetze(core::TDataModule01& dm, const QString& ordner) {
    dm.GlMWSt1 = 19;
    dm.GlMWSt2 = 7;
    dm.GlMWSt1C = 16;
    dm.GlMWSt2C = 5;
    dm.DBName = "VAKO_001";
    // The variable belongs to the process, not to dm: it stays set after the test until the next
    // call replaces it. With it, R:\Rechnungen stands for the folder Rechnungen below `ordner`.
    qputenv("QUORVIK_DRIVE_R", ordner.toLocal8Bit());
    dm.paths.sTableDir = "R:";
    dm.paths.sRechDir = "R:\\Rechnungen";
}

// Rates, chart, standard accounts, company; the data module's folders below `ordner`.
inline void grundlage(core::TDataModule01& dm, const QString& ordner) {
    testkonten::legeAn(dm);
    testkonten::speichereParameter(dm);
    firma(dm);
    saetze(dm, ordner);
}

// The "-" sends the text to standard output. Waiting ends after 30 seconds, and a program that
// could not be started yields an empty string.
inline QString pdfText(const QString& datei) {
    QProcess p;
    p.start("pdftotext", {"-layout", datei, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace testrech
