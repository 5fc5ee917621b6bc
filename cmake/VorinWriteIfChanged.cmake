include_guard(GLOBAL)

# Writes a file only when its content changes, so that reconfiguring does not
# rebuild everything that includes it.
function(vorin_write_if_changed path content)
    set(staging "${path}.new")
    file(WRITE "${staging}" "${content}")
    file(COPY_FILE "${staging}" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${staging}")
endfunction()
