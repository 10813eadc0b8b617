#pragma once
#include <QImage>
#include <QWidget>
#include <functional>

#include "playgrounds/ObjektBezug.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace core { struct TDataModule01; }

namespace playgrounds {

// The hourglass cursor while a picture is loaded or copied.
class Sanduhr {
public:
    Sanduhr();
    ~Sanduhr();
    Sanduhr(const Sanduhr&) = delete;
    Sanduhr& operator=(const Sanduhr&) = delete;
};

// The picture drawn centred and proportionally stretched into its area; a double click opens it.
class BildFlaeche : public QWidget {
public:
    using QWidget::QWidget;
    void setzeBild(const QImage& bild);
    std::function<void()> doppelKlick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QImage bild_;
};

// What a picture command asks of the form around it: whether its record is being changed or inserted,
// to make that record ready (a new or changed record is saved first, so the picture belongs to a stored
// row; false: the save was refused and said why), and to go back to browsing once a picture was taken
// over or deleted.
struct BildBefehlRahmen {
    std::function<bool()> bearbeitet;
    std::function<bool()> vorher;
    std::function<void()> nachher;
    // Outside an edit mode the user reads kKeinBearbeitungsmodus.
    bool bereit() const;
    void fertig() const {
        if (nachher) nachher();
    }
};

// The picture panel of the object form's main tab: the pictures of the record shown ("S010_" + LfdNr in
// the customer's picture folder), paging, take-over from the camera folder or the picture stock through
// the picture import dialog, deletion into "geloescht", the system's picture program and the viewer.
class BilderPanel : public QWidget {
public:
    BilderPanel(core::TDataModule01& dm, QWidget* parent = nullptr);

    // Shows the pictures of the record; the picture folders follow the active customer.
    void zeige(const ObjektBezug& bezug);
    void leere();
    // Camera, stock and delete buttons: enabled while the form's record is being changed or inserted.
    void setzeBearbeitbar(bool ja);

    BildBefehlRahmen rahmen;

    // The commands, as the buttons run them.
    void BildVerwaltung(QChar imp_art);   // 'K' camera, 'D' picture stock
    void Loesch_Bild();
    void blaettern(bool naechstes);       // up arrow: next; down arrow: previous
    void zeigeAnzeige();                  // the viewer

    const BildListe& bilder() const { return liste_; }
    int index() const { return index_; }
    QString bildname() const { return s_bildname; }
    QString ordner() const { return ordner_; }

private:
    void baue();
    void zuruecksetzen();
    void such_Bild(const QString& stamm, const QString& zuerst = {});
    void zeigeEintrag(int i, bool erstes);
    bool ladeBild(const QString& name);
    void BildGross(const QString& ordner, const QString& name);

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    QString ordner_, lokal_;
    BildListe liste_;
    int index_ = 0;
    QString s_bildname, s_bilderst;

    QLabel *PBildText = nullptr, *LblBild = nullptr, *LblZaehler = nullptr, *PHinweis = nullptr;
    BildFlaeche* ImgObj = nullptr;
    QWidget* BildUpDown = nullptr;
    QToolButton *BtnVor = nullptr, *BtnZurueck = nullptr;
    QPushButton *BtnKamera = nullptr, *BtnBildNeu = nullptr, *BtnBildLoe = nullptr, *BtnAnzeige = nullptr;
};

// The sign picture of a playground ("T010_" + LfdNr, ".jpg" or ".jpeg") with its three buttons, for the page of
// the playground's general data.
class SchildBildPanel : public QWidget {
public:
    SchildBildPanel(core::TDataModule01& dm, QWidget* parent = nullptr);

    // Shows the sign picture of the playground shown (Versorg_SchildBild); objects have none.
    void zeige(const ObjektBezug& bezug);
    void leere();
    void setzeBearbeitbar(bool ja);

    BildBefehlRahmen rahmen;

    void BildVerwaltung(QChar imp_art);   // 'K' camera, 'D' picture stock; replaces the sign picture
    void Loesch_Bild();
    bool bildGezeigt() const;

private:
    void ladeSchild(const QString& name);
    QString datei() const;   // the sign picture's file in the folder

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    QString ordner_;
    BildFlaeche* Img_Schild = nullptr;
    QLabel *LblKeinBild = nullptr, *PHinweis = nullptr;
    QPushButton *BtnSchildBildKamera = nullptr, *BtnSchildBildIns = nullptr, *BtnSchildBildDel = nullptr;
};

} // namespace playgrounds
