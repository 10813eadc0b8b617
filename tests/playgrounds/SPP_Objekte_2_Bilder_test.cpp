/*
 * Tests the functions beneath the picture panels: the choice of the next file name, the folder of
 * an object's customer, taking over and deleting, and BildNr, the field of VAKO010 that names one
 * of the record's pictures. Files and database cannot be changed in one transaction, so several
 * tests look at what is left when one half fails or was cut off. Real files lie in a temporary
 * folder, and a fixed time makes the names of deleted pictures predictable.
 */
#include "playgrounds/SPP_Objekte_2_Bilder.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace playgrounds;
using core::Record;

namespace {

void bild(const QString& pfad) {
    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(pfad).path());
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(pfad, "JPG")) << pfad.toStdString();
}

// One case: a description for the failure message, the files in the folder, and the name expected
// next.
struct NameFall {
    const char* wie;
    QStringList dateien;
    const char* erwartet;
};

class NaechsterName : public ::testing::TestWithParam<NameFall> {};

// Builds numbered names with at least two digits: 1 to 9 gives S010_17_01.jpg to S010_17_09.jpg.
// Larger numbers simply grow longer.
QStringList nummeriert(int von, int bis, const QString& ext = QStringLiteral(".jpg")) {
    QStringList l;
    for (int i = von; i <= bis; ++i) l << QStringLiteral("S010_17_%1").arg(i, 2, 10, QLatin1Char('0')) + ext;
    return l;
}

} // namespace

TEST_P(NaechsterName, NeverTakesTheNameOfAFileThatExists) {
    QTemporaryDir dir;
    // The content is no picture at all, because only the names count here. Each case gets a fresh
    // folder.
    for (const QString& n : GetParam().dateien) testsupport::writeFile(dir.filePath(n), "x");
    EXPECT_EQ(naechsterBildName(dir.path(), 17), QString::fromUtf8(GetParam().erwartet)) << GetParam().wie;
}

// The next number is one above the highest in use, and the name without a number counts as zero.
// With _01 and _05 present the result is _06, so a number freed by deletion below the highest is
// not used again. Two digits are a minimum width: _99 is followed by _100.
INSTANTIATE_TEST_SUITE_P(
    Faelle, NaechsterName,
    ::testing::Values(
        NameFall{"no picture: the record's own name", {}, "S010_17"},
        NameFall{"second picture", {"S010_17.jpg"}, "S010_17_01"},
        NameFall{"third picture", {"S010_17.jpg", "S010_17_01.jpg"}, "S010_17_02"},
        NameFall{"after _09 comes _10", QStringList{"S010_17.jpg"} + nummeriert(1, 9), "S010_17_10"},
        NameFall{"only _01 is left", {"S010_17_01.jpg"}, "S010_17_02"},
        NameFall{"the last one a .jpeg", {"S010_17.jpg", "S010_17_03.jpeg"}, "S010_17_04"},
        NameFall{"more than a list shows", QStringList{"S010_17.jpg"} + nummeriert(1, 30), "S010_17_31"},
        NameFall{"a gap is not filled", {"S010_17.jpg", "S010_17_01.jpg", "S010_17_05.jpg"}, "S010_17_06"},
        NameFall{"other records and thumbnails do not count", {"S010_170.jpg", "S010_1_05.jpg", "TH_S010_17_08.jpg"}, "S010_17"},
        NameFall{"the name in any case", {"s010_17_04.JPG"}, "S010_17_05"},
        NameFall{"three digits from 100", QStringList{"S010_17_99.jpg"}, "S010_17_100"}));

TEST(BildTexte, CounterAndDisplayableNames) {
    EXPECT_EQ(zaehlerText(0, 0), "kein Bild");
    // The first argument is an index from 0, so 1 is shown as the second picture.
    EXPECT_EQ(zaehlerText(1, 3), "Bild 2 von 3");
    EXPECT_TRUE(istAnzeigbar("S010_17.JPEG"));
    EXPECT_TRUE(istAnzeigbar("S010_17_01.jpg"));
    // The extension decides, in any case of letters; the file need not exist.
    EXPECT_FALSE(istAnzeigbar("S010_17_02.png"));
    // The stamp is made of year, month, day, hour and minute with two digits each, so 5 March
    // 2024, 14:07:33 becomes 2403051407. The seconds are dropped, so two deletions in one minute
    // get the same stamp.
    EXPECT_EQ(geloeschtName("S010_17_01.jpg", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 33))), "2403051407_S010_17_01.jpg");
    EXPECT_EQ(schildBildDatei(QString(), 5), "T010_5.jpg");
}

namespace {

class Bilder : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().paths.sTableDirPic = dir_.filePath("Pict_DB");
        // Both records, the playground 5 as well, start with the same filled BildNr, so that a
        // test can tell a field left alone from one that was emptied or set anew.
        for (int n : {5, 17})
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", n}, {"ObjektArt", n == 5 ? 1 : 2}, {"Gruppe", 5},
                                                         {"ObjektBezeichnung", "Objekt"}, {"BildNr", "S010_17.jpg"}});
        ordner = core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic, 0);
    }
    // A NULL also reads as an empty text here, so the comparisons with "" do not tell the two
    // apart.
    QString bildNr(int n) { return conn().scalar("SELECT BildNr FROM VAKO010 WHERE LfdNr=?", {n}).toString(); }
    QString pfad(const QString& name) { return QDir(ordner).filePath(name); }

    // Handed to each deletion in place of the current time; it yields the stamp 2403051407.
    const QDateTime wann{QDate(2024, 3, 5), QTime(14, 7)};
    QString ordner;
    platform::ScriptedMessages msgs;
};

} // namespace

// The object's own customer decides, never the active one.
TEST_F(Bilder, FolderIsTheObjectCustomersSubfolderInTenantModeOrForACustomer) {
    dm().paths.sTableDirPic = "S:\\PICT_DB";
    dm().paths.sTableDirPic_Lok = "c:\\lokal";
    // Customer 7 is active throughout and appears in none of the expected paths.
    testsupport::kundeWaehlen(dm(), 7);
    struct Fall {
        int mandSys, kunde;
        QString bilder, lokal;
    };
    // A subfolder is used when GlMandSys is set or the customer is not 0. So 1 with customer 0
    // gives M0, 0 with customer 42 gives M42, and only 0 with 0 stays in the folder itself.
    const Fall faelle[] = {
        {0, 0, "S:\\PICT_DB", "c:\\lokal"},
        {1, 0, "S:\\PICT_DB\\M0", "c:\\lokal\\M0"},
        {1, 42, "S:\\PICT_DB\\M42", "c:\\lokal\\M42"},
        {0, 42, "S:\\PICT_DB\\M42", "c:\\lokal\\M42"},
    };
    for (const Fall& f : faelle) {
        dm().GlMandSys = f.mandSys;
        EXPECT_EQ(core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic, f.kunde), f.bilder) << f.mandSys << " " << f.kunde;
        EXPECT_EQ(core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic_Lok, f.kunde), f.lokal) << f.mandSys << " " << f.kunde;
    }
    // With no local folder configured the result stays empty; appending the subfolder would give a
    // path such as "\M42".
    dm().paths.sTableDirPic_Lok.clear();
    EXPECT_EQ(core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic_Lok, 42), "");
}

// A picture taken over goes to the folder of the object's own customer, whichever customer is active, so
// that the reports of the customer's orders find it; a record whose pictures were stored before under
// another folder keeps showing them and takes new ones there.
TEST_F(Bilder, PicturesOfAnObjectLieWithItsOwnCustomerWhicheverIsActive) {
    const QString store = dm().paths.sTableDirPic;
    dm().paths.sTableDirPic_Lok = dir_.filePath("lokal");
    ObjektBezug bezug;
    bezug.lfdNr = 17;
    bezug.objektArt = 2;
    testsupport::zeilenDa(conn(), "VAKO001", {5});   // the object's customer
    struct Fall {
        QVariant kunde;
        int aktiv, mandSys;
        QString ordner, lokal;
    } const faelle[] = {{5, 0, 0, store + "\\M5", dir_.filePath("lokal") + "\\M5"},
                        {QVariant(), 5, 0, store, dir_.filePath("lokal")},
                        {QVariant(), 0, 1, store + "\\M0", dir_.filePath("lokal") + "\\M0"},
                        {5, 9, 1, store + "\\M5", dir_.filePath("lokal") + "\\M5"}};
    // The second case has a record without a customer while 5 is active. The plain folder is
    // expected, so the active customer is not used as a substitute; the last case, 5 against an
    // active 9, shows the same from the other side.
    for (const Fall& f : faelle) {
        conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=?", {f.kunde, 17});
        dm().GlLfdNr001 = f.aktiv;
        dm().GlMandSys = f.mandSys;
        const BildImportAufruf a = bildImportFuer(dm(), bezug, QLatin1Char('D'), "S010_17");
        EXPECT_EQ(a.u_zielpfad, f.ordner) << f.aktiv;
        EXPECT_EQ(a.u_ZielPFad2, f.lokal) << f.aktiv;
    }
    // stored before the rule, with no customer active: shown and added to where they are
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=?", {5, 17});
    dm().GlLfdNr001 = 0;
    dm().GlMandSys = 0;
    // The picture lies in the store itself, although the record belongs to customer 5. A file
    // found there outweighs the customer's folder, or the record's pictures would be spread over
    // two places.
    bild(QDir(platform::mapPath(store)).filePath("S010_17.jpg"));
    EXPECT_EQ(bildOrdnerDesObjekts(dm(), 17).bilder, store);
    EXPECT_EQ(bildImportFuer(dm(), bezug, QLatin1Char('D'), "S010_17_01").u_zielpfad, store);
}

TEST_F(Bilder, TheFirstPictureTakenOverNamesBildNrLaterOnesLeaveIt) {
    // The flag tells whether the record had a picture before. With false the new name replaces
    // even a filled BildNr.
    ASSERT_TRUE(bildUebernommen(dm(), 5, false, "S010_5.jpg").ok());
    EXPECT_EQ(bildNr(5), "S010_5.jpg");
    EXPECT_TRUE(dm().GlModify);
    ASSERT_TRUE(bildUebernommen(dm(), 5, true, "S010_5_01.jpg").ok());
    EXPECT_EQ(bildNr(5), "S010_5.jpg");
    // An empty name means that the import brought nothing; it counts as success and changes
    // nothing.
    ASSERT_TRUE(bildUebernommen(dm(), 17, false, "").ok());   // nothing taken over
    EXPECT_EQ(bildNr(17), "S010_17.jpg");
}

TEST_F(Bilder, ADeletedPictureMovesIntoGeloeschtUnderItsStampAndLosesItsThumbnail) {
    bild(pfad("S010_17.jpg"));
    bild(pfad("S010_17_01.jpg"));
    bild(pfad("TH_S010_17_01.jpg"));
    // The question is asked because the file exists; a later test covers the missing file.
    EXPECT_TRUE(loeschenFragt(ordner, "S010_17_01.jpg"));

    // The plain name goes without its thumbnail: the TH_ file is removed and not kept in the
    // subfolder.
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17_01.jpg", 17, wann).ok());
    EXPECT_TRUE(QFileInfo::exists(pfad("geloescht/2403051407_S010_17_01.jpg")));
    EXPECT_FALSE(QFileInfo::exists(pfad("S010_17_01.jpg")));
    EXPECT_FALSE(QFileInfo::exists(pfad("TH_S010_17_01.jpg")));
    EXPECT_EQ(bildNr(17), "S010_17.jpg") << "a picture is left";
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(Bilder, BildNrEmptiesWhenTheRecordsLastPictureGoes) {
    bild(pfad("S010_17_01.jpg"));
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17_01.jpg", 17, wann).ok());
    // BildNr named S010_17.jpg, not the picture deleted here. It is emptied all the same because
    // no picture of the record is left.
    EXPECT_EQ(bildNr(17), "");
}

TEST_F(Bilder, BildNrMovesToAPictureThatIsLeftWhenItsOwnIsDeleted) {
    for (const char* n : {"S010_17.jpg", "S010_17_01.jpg", "S010_17_02.jpg"}) bild(pfad(n));
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17.jpg", 17, wann).ok());
    // BildNr named the deleted file, so it moves to the first of those that remain.
    EXPECT_EQ(bildNr(17), "S010_17_01.jpg");
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17_02.jpg", 17, wann).ok());
    EXPECT_EQ(bildNr(17), "S010_17_01.jpg") << "another picture's deletion leaves it";
    // Starts the third step from an empty field: deleting _03 leaves _01, and the field is filled
    // although the deleted name was never in it.
    conn().execute("UPDATE VAKO010 SET BildNr='' WHERE LfdNr=?", {17});
    bild(pfad("S010_17_03.jpg"));
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17_03.jpg", 17, wann).ok());
    EXPECT_EQ(bildNr(17), "S010_17_01.jpg") << "an empty BildNr names a picture that is there";
}

TEST_F(Bilder, TheSignPictureIsFoundUnderTheExtensionItWasStoredWith) {
    EXPECT_EQ(schildBildDatei(ordner, 5), "T010_5.jpg") << "none yet";
    bild(pfad("T010_5.jpeg"));
    // A neighbour whose number starts with the same digit; matching by prefix alone would take it
    // for playground 5's.
    bild(pfad("T010_50.jpg"));
    EXPECT_EQ(schildBildDatei(ordner, 5), "T010_5.jpeg");
    EXPECT_EQ(schildBilder(ordner, 5), QStringList{"T010_5.jpeg"});
}

TEST_F(Bilder, APictureAlreadyGoneIsNotAskedForAndStillEmptiesBildNr) {
    EXPECT_FALSE(loeschenFragt(ordner, "S010_17.jpg"));
    // A file that is missing is no error, since otherwise a BildNr pointing at nothing could not
    // be cleared by deleting.
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17.jpg", 17, wann).ok());
    EXPECT_EQ(bildNr(17), "");
}

TEST_F(Bilder, TheSameNameDeletedTwiceInAMinuteKeepsBoth) {
    bild(pfad("S010_17_01.jpg"));
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17_01.jpg", 17, wann).ok());
    bild(pfad("S010_17_01.jpg"));
    // Same name and same minute give the same stamped name, so the second file needs another one
    // or it would overwrite the first.
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17_01.jpg", 17, wann).ok());
    EXPECT_EQ(QDir(pfad("geloescht")).entryList(QDir::Files).size(), 2);
}

TEST_F(Bilder, ASignPictureIsDeletedWithoutTouchingBildNr) {
    bild(pfad("T010_5.jpg"));
    // Record number 0 stands for no record, so the file is moved and no BildNr is touched.
    ASSERT_TRUE(loescheBild(dm(), ordner, schildBildDatei(ordner, 5), 0, wann).ok());
    EXPECT_TRUE(QFileInfo::exists(pfad("geloescht/2403051407_T010_5.jpg")));
    EXPECT_EQ(bildNr(5), "S010_17.jpg");
}

TEST_F(Bilder, APictureThatCannotBeMovedStaysAndKeepsBildNr) {
    bild(pfad("S010_17.jpg"));
    // A plain file holds the folder's name, so the folder cannot be created and the move has to
    // fail.
    testsupport::writeFile(pfad("geloescht"), "a file where the folder belongs");
    const core::WriteResult r = loescheBild(dm(), ordner, "S010_17.jpg", 17, wann);
    EXPECT_TRUE(r.isRefused());
    EXPECT_EQ(r.message, kVerschiebeFehler);
    EXPECT_TRUE(QFileInfo::exists(pfad("S010_17.jpg")));
    // This is the record's last picture, for which BildNr is emptied before the move. When the
    // move fails, the old value must be back.
    EXPECT_EQ(bildNr(17), "S010_17.jpg");
}

// A take-over cut off after the copy left BildNr empty: the record names the picture when it is shown
// next or at the next take-over.
TEST_F(Bilder, ATakeOverCutOffBeforeBildNrIsRepairedLater) {
    conn().execute("UPDATE VAKO010 SET BildNr=NULL");
    bild(pfad("S010_17.jpg"));
    ASSERT_TRUE(bildNrAbgleichen(dm(), ordner, 17).ok());
    EXPECT_EQ(bildNr(17), "S010_17.jpg");

    conn().execute("UPDATE VAKO010 SET BildNr=NULL");
    bild(pfad("S010_17_01.jpg"));
    ASSERT_TRUE(bildUebernommen(dm(), 17, true, "S010_17_01.jpg").ok());
    // The picture just taken over is _01, yet the repair picks the first of the list, the same one
    // that is shown first.
    EXPECT_EQ(bildNr(17), "S010_17.jpg");
    dm().paths.sTableDirPic = dir_.filePath("nicht_erreichbar");
    conn().execute("UPDATE VAKO010 SET BildNr=NULL");
    // A folder that cannot be reached looks like one without pictures, so it must lead to no
    // change. The call still reports success.
    ASSERT_TRUE(bildNrAbgleichen(dm(), core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic, 0), 17).ok());
    EXPECT_EQ(bildNr(17), "") << "an unreachable folder says nothing";
}

// BildNr is emptied before the last picture moves: when that write fails, the picture stays.
TEST_F(Bilder, TheLastPictureStaysWhenBildNrCannotBeEmptied) {
    bild(pfad("S010_17.jpg"));
    // Each engine gets a trigger that makes the write fail. SQLite takes the condition and the
    // error in one statement and fires for BildNr alone; the other branch needs a function first
    // and fires on every update of the table.
    if (conn().engine() == db::Engine::SQLite) {
        conn().exec(testsupport::testaufbau("CREATE TRIGGER bildnr BEFORE UPDATE OF BildNr ON VAKO010 BEGIN SELECT RAISE(ABORT,'nein'); END"));
    } else {
        conn().exec(testsupport::testaufbau("CREATE FUNCTION bildnr() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'nein'; END $$ LANGUAGE plpgsql"));
        conn().exec("CREATE TRIGGER bildnr BEFORE UPDATE ON VAKO010 FOR EACH ROW EXECUTE FUNCTION bildnr()");
    }
    // The result is a failure and the file has not moved, which holds only if the database is
    // written before the file is touched.
    EXPECT_FALSE(loescheBild(dm(), ordner, "S010_17.jpg", 17, wann).ok());
    EXPECT_TRUE(QFileInfo::exists(pfad("S010_17.jpg")));
    EXPECT_EQ(bildNr(17), "S010_17.jpg");
}

TEST_F(Bilder, ADeletedPictureNeverReplacesAnOlderOneInGeloescht) {
    bild(pfad("S010_17_01.jpg"));
    testsupport::writeFile(pfad("geloescht/2403051407_S010_17_01.jpg"), "older");
    ASSERT_TRUE(loescheBild(dm(), ordner, "S010_17_01.jpg", 17, wann).ok());
    EXPECT_EQ(testsupport::readAll(pfad("geloescht/2403051407_S010_17_01.jpg")), "older");
    // The free name is found by a counter placed before the extension, so the file keeps its type.
    EXPECT_TRUE(QFileInfo::exists(pfad("geloescht/2403051407_S010_17_01(2).jpg")));
}

TEST_F(Bilder, PicturesOfARecordAreListedItsOwnNameFirst) {
    // The files are created out of order, and S010_170.jpg belongs to another record whose number
    // merely begins with 17.
    for (const char* n : {"S010_17_02.jpg", "S010_17.jpg", "S010_17_01.jpg", "S010_170.jpg"}) bild(pfad(n));
    const BildListe l = sucheBilder(ordner, objektBildStamm(17));
    EXPECT_EQ(l.namen, (QStringList{"S010_17.jpg", "S010_17_01.jpg", "S010_17_02.jpg"}));
    // The dates run parallel to the names: the entry at an index belongs to the name at the same
    // index, so both lists must have the same length.
    EXPECT_EQ(l.erstellt.size(), 3);
}
