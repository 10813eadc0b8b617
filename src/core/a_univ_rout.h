#pragma once
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QImage;

namespace platform {
class OffenerOrdner;
struct DateiImOrdner;
}

// Small routines the whole program uses: message boxes with a sound, a line writer, text and number
// conversions, today's date, typed-date checks, file and picture helpers, the default browser.
// Paths may be given in Windows form ("C:\jymgmbh\...") or native; they go through platform::mapPath.
namespace core {

// Messages and sounds
void A_Ton();
void A_Ton_Abbruch();
void A_Warnung(const QString& s);
void A_Fehler(const QString& s);

// Text and number routines; `s` is written back as well as returned.
QString A_Komma_zu_Punkt(QString& s);
QString A_Punkt_zu_Komma(QString& s);
QString A_Ins_Front0_to_Len(const QString& s, int l);
QString A_Ins_FrontBlank_to_Len(const QString& s, int l);
QString A_Ins_LastBlanks_to_Len(const QString& s, int l);
int A_liHeute(const QDate& today = QDate::currentDate());           // yyyymmdd as a number
QString A_Heute_JJJJMMTT(const QDate& today = QDate::currentDate());

// Normalises a typed date (DDMMYY, DDMMYYYY, DD.MM.YY) to DD.MM.YYYY in `eingabe` and checks it.
// A wrong length sets `start` 1 and `len` to the length (box only with `meldung`); a date that
// does not exist is always reported.
bool GesamtPlausiDatum(QString& eingabe, bool& ok, int& start, int& len, bool meldung,
                       const QDate& today = QDate::currentDate());

// Machine and files
QString A_Get_ComputerName();
// One e-mail address as the mask wants it; never a control character, blank or a second address; a
// domain with an ACE form; at most 64 characters before the '@' and 254 in all, as on the wire.
bool ValidEmail(const QString& sValue);
// The address as it goes on the wire, plain ASCII: the local part as typed, the domain in its ACE form.
// Empty when ValidEmail refuses it.
QByteArray EmailAce(const QString& sValue);
// Why ValidEmail refuses an address ("" when it takes it): kEmailSyntax, or the length or the domain's
// missing ACE form with what was read, to be shown after the field's name.
QString EmailFehler(const QString& sValue);
extern const QString kEmailSyntax;
// First file matching `datei` (wildcards allowed): u_cr_time := last change "dd.mm.yyyy hh:mm",
// f_size := size in bytes. Nothing changes when no file matches. Always 0.
int HoleFileInfo(const QString& datei, QString& u_cr_time, QString& u_la_time, QString& u_lw_time, QString& f_size);
// Copies through a temporary file beside the target, so a failed copy leaves the old target whole.
bool FileCopy(const QString& VonDatei, const QString& NachDatei, int i_zeit_org = 0);
// The same into entry `ziel` of a folder held open (a program folder: never through a link there).
bool FileCopy(const QString& VonDatei, const platform::DateiImOrdner& ziel);
// Files (no folders) matching pfad + filespec; datname is the one name when exactly one matches.
int CountFiles(const QString& pfad, const QString& filespec, QString& datname);
// Settles what a killed write left in the opened folder: each file (hidden ones too) matching `muster` and
// last written before `vor` goes to `regeln` with its name, which finishes or removes it through the same
// opened folder and says whether it did. A younger file may belong to a write under way on another
// workstation and is left alone. Only the folder itself is looked at; links are passed over. The files settled.
int resteRegeln(const platform::OffenerOrdner& ordner, const QStringList& muster, const QDateTime& vor,
                const std::function<bool(const QString& name)>& regeln);

// Pictures and web
struct PictureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Writes a scaled JPEG copy fitting MaxBreite x MaxHoehe (never enlarged) when Quelle ends in "JPG"
// (any case); other files are left alone. Throws PictureError when the picture cannot be read or written.
void BildgroesseAendernJPGExt(const QString& Quelle, const QString& Ziel, int MaxBreite, int MaxHoehe);
// The picture scaled to fit MaxBreite x MaxHoehe, never enlarged.
QImage verkleinert(const QImage& img, int MaxBreite, int MaxHoehe);

bool A_GetDefaultBrowser(QString& Pfad, QString& Name);
void A_ShowURL(const QString& URL, const QString& Param = {});

// Parts of the browser look-up, exposed for tests.
bool splitBrowserCommand(QString commandLine, QString& Pfad, QString& Name);
QString desktopFileExec(const QString& desktopFileText);
QString showUrlTarget(const QString& URL, const QString& Param);   // the address A_ShowURL opens

} // namespace core
