# Writes the demo book image the terminal tests read: two chapters long
# enough to scroll,.
set(text "DEMOBOOK\nA Garden of Tests\n")
foreach(chapter 1 2)
  string(APPEND text "#Chapter ${chapter}: Beds and borders\n")
  foreach(line RANGE 1 70)
    math(EXPR shade "(${line} * 7 + ${chapter}) % 5")
    string(APPEND text "  ${line}. Rows of seedlings, shade ${shade}, and the path beside them.\n")
  endforeach()
endforeach()
string(APPEND text "#\n")
file(WRITE ${OUT} "${text}")
