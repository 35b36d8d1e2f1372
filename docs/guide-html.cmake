# cmake -DCMARK_GFM=<cmark-gfm> -DIN=<guide.md> -DOUT=<guide.html> -P guide-html.cmake
# cmark-gfm writes the body; this wraps it into a page of its own, in French, readable on a
# projector as on a laptop.
execute_process(COMMAND ${CMARK_GFM} --to html --extension table ${IN}
                OUTPUT_VARIABLE body RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${IN}: ${err}")
endif()
set(style "body{font-family:Roboto,'DejaVu Sans',sans-serif;max-width:58em;margin:2em auto;padding:0 1em;line-height:1.45;color:#222}
img{max-width:100%;height:auto;border:1px solid #ccc}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.3em .5em;vertical-align:top}
code,pre{background:#f3f3f3}pre{padding:.6em;overflow-x:auto}h1,h2,h3{color:#0070c0}")
file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"fr\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>Ocrelis — guide de l’enseignant</title>
<style>
${style}
</style>
</head>
<body>
${body}</body>
</html>
")
