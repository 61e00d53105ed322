# How the browser page is compiled and linked with Emscripten: what catching exceptions, a
# blocking exec() (menus, message boxes) and the page's size need. The floor pages of the
# page's benchmark (bench/web/floor) are built with it too.
function(zhuklony_wasm_options target)
  # The layer catches what a handler throws; Emscripten leaves catching off unless asked.
  # Wasm's own exceptions would be smaller, but binaryen's asyncify pass fails on them, and
  # this Qt's JSPI support does not run in Chromium 156 (bench/README.md).
  target_compile_options(${target} PRIVATE -fexceptions -Oz)
  # Asyncify lets exec() wait inside a call from the browser, at the cost of instrumenting
  # every function that might be on the stack then, which through virtual calls is almost
  # all of them. Code that never runs an event loop is left as it is: the C libraries under
  # Qt's text and images (FreeType, HarfBuzz, libpng, PCRE2, zlib), and Qt's painting, text
  # layout, strings and values. A function listed here must never be on the stack when a
  # menu or a message box waits; the page's tests open each of them.
  set(never_waits FT_* ft_* af_* tt_* cff_* ps_* t1_* T1_* sfnt_* gray_* hb_* _hb_* png_*
                  pcre2_* _pcre2_* inflate* deflate*
                  QRasterPaintEngine::* QPainter::* QPaintEngineEx::* QRasterizer::* qt_blend*
                  qt_fetch* qt_memfill* QImage::* QTextEngine::* QTextLayout::* QTextLine::*
                  QFontEngine::* QFontEngineFT::* QFreetypeFace::* QString::* QByteArray::*
                  QRegion::* QPainterPath::* QTransform::* QRegularExpression::* QLocaleData::*
                  QWindowsStyle::draw* QCommonStyle::draw* QFusionStyle::draw*
                  *::paintEvent* QTextDocument* QTextCursor* QTextFormat* QCss* QStyleSheetStyle::*
                  QAbstractItemView::* QTreeView::* QListView::* QHeaderView::* QTableView::*
                  QVariant::* QMetaType::* QUrl::* QDateTime::* QCborValue::* QJsonValue::*
                  QJsonDocument::* QIcon::* QColor::* QPen::* QBrush::* QFont::* QFontMetrics*
                  QPalette::* QPolygon* QGradient* QDashStroker* QStroker* QBezier*
                  QOutlineMapper::* QRawFont* QTextBoundaryFinder::* QUtf8* QChar::*
                  QLocale::* QCalendar* QGregorianCalendar* QStringConverter*)
  list(JOIN never_waits "," never_waits)
  target_link_options(${target} PRIVATE -fexceptions -Oz -sASYNCIFY
                      "SHELL:-s ASYNCIFY_REMOVE=[${never_waits}]")
  # The pictures are bitmaps, which Qt reads itself; its GIF, ICO and JPEG plugins stay out.
  qt_import_plugins(${target} EXCLUDE_BY_TYPE imageformats)
endfunction()
