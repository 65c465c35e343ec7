#pragma once
// The printed pages painted with QPainter: a month per page (A4 landscape) and the year on one
// sheet. Qt GUI only, no widgets, so a PDF is made without a window.
#include <QPageLayout>

class QPagedPaintDevice;

namespace kt {

struct DokumentDruku;

// A4 landscape with margins of 10 mm: the page every print starts from.
QPageLayout ukladStronyDruku();

// Paints the document on a device whose page is set up: the year's page first when asked for,
// then one page a month. Text stays text (searchable, in an embedded font). False when the device
// cannot be painted on.
bool malujDokument(QPagedPaintDevice& urzadzenie, const DokumentDruku& dok);

} // namespace kt
