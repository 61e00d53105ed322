# How the browser page is compiled and linked with Emscripten: what catching exceptions, a
# blocking exec() (menus, message boxes) and the page's size need.
function(zhuklony_wasm_options target)
  # The layer catches what a handler throws; Emscripten leaves catching off unless asked.
  target_compile_options(${target} PRIVATE -fexceptions)
  target_link_options(${target} PRIVATE -fexceptions -sASYNCIFY)
endfunction()
