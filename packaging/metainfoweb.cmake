# ORDANU_METAINFO_WEB: the metainfo lines that name web addresses, the home page and the
# screenshots, written only for the addresses the build was given.
set(ORDANU_METAINFO_WEB "")
# The screenshots of docs/, as `make screens` takes them.
set(screenshots main:主窗口 query:查询 statistics:统计)
if(ORDANU_HOMEPAGE)
    string(APPEND ORDANU_METAINFO_WEB "  <url type=\"homepage\">${ORDANU_HOMEPAGE}</url>\n")
endif()
if(ORDANU_SCREENSHOTS_URL)
    string(APPEND ORDANU_METAINFO_WEB "  <screenshots>\n")
    set(kind " type=\"default\"")
    foreach(screenshot ${screenshots})
        string(REPLACE ":" ";" parts ${screenshot})
        list(GET parts 0 file)
        list(GET parts 1 caption)
        string(APPEND ORDANU_METAINFO_WEB "    <screenshot${kind}>\n"
            "      <caption>${caption}</caption>\n"
            "      <image>${ORDANU_SCREENSHOTS_URL}/${file}.png</image>\n"
            "    </screenshot>\n")
        set(kind "")
    endforeach()
    string(APPEND ORDANU_METAINFO_WEB "  </screenshots>")
endif()
