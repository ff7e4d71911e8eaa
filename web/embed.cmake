# Writes fit.js: the fit's module and its worker as two JavaScript strings,
# from which the page makes its worker and its own copy of the module. A
# page opened from a file may load neither a worker nor a module script
# from a file, only from a text it already holds.
#   cmake -DMODULE=fit-module.js -DWORKER=worker.js -DOUT=fit.js -P embed.cmake
function(js_string file var)
  file(READ ${file} text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${var} "\"${text}\"" PARENT_SCOPE)
endfunction()

js_string(${MODULE} module)
js_string(${WORKER} worker)
file(WRITE ${OUT} "// Made by the build from the fit's module and its worker.\n"
                  "var fitSources = {\nmodule: ${module},\nworker: ${worker}\n};\n")
