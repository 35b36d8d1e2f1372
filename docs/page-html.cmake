# cmake -DCMARK_GFM=<cmark-gfm> -DIN=<page.md> -DOUT=<page.html> [-DPRINT_STYLE=<file.css>]
#       -P page-html.cmake
# cmark-gfm writes the body; this wraps it into a page of its own, in French, readable on a
# projector as on a laptop, titled by the page's first heading. Links between the pages are
# written to their .md sources (so that they also work where the sources are read) and point to
# the .html pages here. PRINT_STYLE, when given, is added inside the page for printing it.
execute_process(COMMAND ${CMARK_GFM} --to html --extension table ${IN}
                OUTPUT_VARIABLE body RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${IN}: ${err}")
endif()
string(REGEX REPLACE "href=\"([A-Za-z0-9_-]+)\\.md([\"#])" "href=\"\\1.html\\2" body "${body}")

file(STRINGS ${IN} headings REGEX "^# " LIMIT_COUNT 1 ENCODING UTF-8)
string(REGEX REPLACE "^# " "" title "${headings}")

set(style "body{font-family:Roboto,'DejaVu Sans',sans-serif;max-width:58em;margin:2em auto;padding:0 1em;line-height:1.45;color:#222}
img{max-width:100%;height:auto;border:1px solid #ccc}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.3em .5em;vertical-align:top}
code,pre{background:#f3f3f3}pre{padding:.6em;overflow-x:auto}h1,h2,h3{color:#0070c0}
@page{size:A4;margin:15mm}
@media print{body{max-width:none;margin:0;padding:0}pre{white-space:pre-wrap}
h2,h3{break-after:avoid}tr,img{break-inside:avoid}}")
if(PRINT_STYLE)
  file(READ ${PRINT_STYLE} print_style)
  string(APPEND style "\n${print_style}")
endif()
file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"fr\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
${style}
</style>
</head>
<body>
${body}</body>
</html>
")
