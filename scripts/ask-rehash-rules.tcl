# Sourced at the end of the bot's file (see scripts/ask-bot-rules): as the
# bot starts, it says so and which of the settings ::rehashprobe::names the
# bot has, puts next.conf in the file's place a second later and rehashes; as
# the bot reads the file again, it says a second later what the running
# bot holds now, and ends it:
#
#   STARTED                  the bot read its first file
#   HAS NAME VALUE           a setting the bot has, before the rehash
#   STATE set NAME VALUE     its value after the rehash
#   STATE modules NAME...    the modules loaded
#   STATE listen PORT...     the ports it listens on
#   STATE pidfiles FILE...   the pid files in its folder
#   STATE servers ENTRY...   its server list, where `server list` gives one
#   STATE end
#
# A bot that stops on the rehash says none of the STATE lines.

proc ::rehashprobe::say {args} {
    puts [string map {\n \\n} [join $args \t]]
    flush stdout
}

proc ::rehashprobe::report {} {
    foreach name $::rehashprobe::names {
        if {[info exists ::$name]} {
            say STATE set $name [set ::$name]
        }
    }
    set modules {}
    foreach m [modules] {
        lappend modules [lindex $m 0]
    }
    say STATE modules {*}[lsort $modules]
    set ports {}
    # 1.10's entries have a field more than 1.8's: the one that says "lstn".
    foreach d [dcclist] {
        foreach field $d {
            if {[regexp {^lstn +\+?([0-9]+)} $field -> port]} {
                lappend ports $port
            }
        }
    }
    say STATE listen {*}[lsort $ports]
    say STATE pidfiles {*}[lsort [glob -nocomplain pid.*]]
    if {![catch {server list} list]} {
        set entries {}
        foreach s $list {
            lappend entries [join [lrange $s 0 1] :]
        }
        say STATE servers {*}$entries
    }
    say STATE end
    die
}

if {![info exists ::rehashprobe::round]} {
    set ::rehashprobe::round 0
    ::rehashprobe::say STARTED
    foreach name $::rehashprobe::names {
        if {[info exists ::$name]} {
            ::rehashprobe::say HAS $name [set ::$name]
        }
    }
    utimer 1 {file rename -force next.conf LamestBot.conf; rehash}
} else {
    utimer 1 ::rehashprobe::report
}
