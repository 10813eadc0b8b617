#pragma once
#include "playgrounds/Karte.h"

#include <QDialog>

class QLineEdit;
class QPrinter;
class QPushButton;
class QWebEngineView;

namespace core { struct TDataModule01; }

namespace playgrounds {

extern const QString kSeiteFehler;   // the page did not load or the map did not start
extern const QString kDruckFehler;

// A map window: the OpenLayers page with one place (single mode) or the active customer's markers (list
// mode), printing and an enlarged size. The two windows below differ in caption, default address and
// marker list only.
class KartenFenster : public QDialog {
    Q_OBJECT
public:
    const QList<KartenMarker>& marker() const { return orte_; }
    const QString& seite() const { return HTMLStr; }
    QWebEngineView* ansicht() const { return WebBrowser1; }
    bool gross() const { return b_gross; }

    // Loads the page anew with these markers (the window's own list, or another one for a test).
    void zeigeOrte(const QList<KartenMarker>& orte);

    void BtnGrossKleinClick();
    void BtnDruckClick();
    // Prints the page onto the printer and waits until it is done; false (and the message) on failure.
    bool druckeAuf(QPrinter* printer);

Q_SIGNALS:
    // The page has loaded and its map stands (true), or the load failed and the user was told (false).
    void seiteBereit(bool ok);

protected:
    KartenFenster(core::TDataModule01& dm, KartenDienst dienst, const QString& caption, const QString& name,
                  const QString& u_bezeichnung, const QString& u_adr, const QString& u_lat, const QString& u_lon,
                  const QString& u_zoom, bool u_einzel, QWidget* parent);

private:
    void geladen(bool ok);

    core::TDataModule01& dm_;
    QList<KartenMarker> orte_;
    QString HTMLStr;
    QStringList skripte_;     // run in order once the page has loaded
    KartenOptionen optionen_;
    bool geladen_ = false;
    int i_widthN = 0, i_heightN = 0;
    bool b_gross = false;
    QLineEdit *EdLat = nullptr, *EdLon = nullptr, *EdName = nullptr, *EdAdresse = nullptr;
    QPushButton *BtnDruck = nullptr, *BtnGrossKlein = nullptr, *BtnBeenden = nullptr;
    QWebEngineView* WebBrowser1 = nullptr;
};

// "Kartenposition Objekt (OSM)": opened by the object form's "Karte".
class TFrmOSMMaps : public KartenFenster {
    Q_OBJECT
public:
    TFrmOSMMaps(core::TDataModule01& dm, const QString& u_bezeichnung, const QString& u_adr, const QString& u_lat,
                const QString& u_lon, const QString& u_zoom, bool u_einzel, QWidget* parent = nullptr);
    static void registerWindow();
};

// "Kartenposition Objekt": opened by the main menus' map command and the customer form.
class TFrmGoogleMaps : public KartenFenster {
    Q_OBJECT
public:
    TFrmGoogleMaps(core::TDataModule01& dm, const QString& u_bezeichnung, const QString& u_adr, const QString& u_lat,
                   const QString& u_lon, const QString& u_zoom, bool u_einzel, QWidget* parent = nullptr);
    static void registerWindow();
};

} // namespace playgrounds
