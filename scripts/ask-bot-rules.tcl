# Run by the bot itself as its configuration file (see scripts/ask-bot-rules):
# asks the running bot what it has and what it does with a configuration
# file, and prints each answer as a record, one a line, fields between tabs:
#
#   RULE bindtypes MODULE TYPE...          the bind tables a module adds
#   RULE command MODULE NAME USAGE         its usage text, or "-"
#   RULE setting MODULE NAME KIND INITIAL  KIND: text, number, atleast:N,
#                                          permissions, readonly, fatal
#   RULE listen TYPE...                    what listen takes as its type
#   RULE chanset NAME TAKES MISSING        a channel setting: TAKES flag (+NAME,
#                                          -NAME), word (alone), value (any
#                                          word), pair (X:Y); with *, names
#                                          that begin with NAME too; MISSING
#                                          what the bot says without a value
#   RULE chancommand SUB USAGE             channel SUB's usage text
#   RULE chanerror WHAT MESSAGE            what channel add/set says of what
#                                          it refuses (the word it names left
#                                          off the end)
#   MARK what name / MARK end              around each write and load, so
#                                          that the driver can tell what
#                                          the bot printed for which
#   PROBE DONE                             at the end
#
# The driver's params.tcl beside it says in which order to load the
# modules, which settings and commands not to try (a wrong value stops the
# bot at once: the driver asks about those settings one run at a time; a
# command that a wrong number of arguments makes crash is only named), which names the bot may
# warn about that it does not have itself, and what to set before a module.

namespace eval ::probe {
    variable order {}
    variable skip {}
    variable extra {}
    variable before {}
    variable chanwords {}
    variable seenCommands {}
    variable seenGlobals {}
    variable seenTypes {}
}
source params.tcl

proc ::probe::escape {text} {
    string map [list \\ \\\\ \t \\t \n \\n \r \\r] $text
}

proc ::probe::emit {args} {
    set fields {}
    foreach field $args {
        lappend fields [escape $field]
    }
    puts "RULE\t[join $fields \t]"
    flush stdout
}

proc ::probe::mark {what name} {
    puts "MARK\t$what\t[escape $name]"
    flush stdout
}

proc ::probe::endMark {} {
    puts "MARK\tend"
    flush stdout
}

# The bind tables the bot has now, from its own complaint about one it lacks.
proc ::probe::bindTypes {} {
    catch {bind ~none~ - x y} message
    if {![regexp {should be one of: (.*)$} $message -> list]} {
        error "bind no longer names its types: $message"
    }
    return [lsort [split [string map {", " " "} $list] " "]]
}

proc ::probe::usage {name} {
    set code [catch {$name {*}[lrepeat 40 a]} message]
    if {$code == 1 && [regexp {^wrong # args: should be "(.*)"$} $message -> usage]
            && [lindex [split $usage " "] 0] eq $name} {
        return $usage
    }
    return -
}

# Written as a file writes it: at the top level, by its plain name (the
# bot's traces look a variable up by the name it is written by, and name
# it so in what they print).
proc ::probe::write {name value} {
    uplevel #0 [list set $name $value]
}

proc ::probe::accepts {name value} {
    if {[catch {write $name $value}]} {
        return 0
    }
    return 1
}

# What the bot takes for a setting: anything, numbers (worked out as
# expressions) from some least value, octal file permissions, or nothing
# (its own).
proc ::probe::kind {name} {
    set old [set ::$name]
    try {
        if {![accepts $name $old]} {
            return readonly
        }
        if {[accepts $name ${old}x]} {
            return text
        }
        # A number, worked out as an expression, from some least value
        # on: found by halving between -1 and the bot's own value.
        if {[string is wide -strict $old] && [accepts $name "$old+0"]} {
            if {[accepts $name -1]} {
                return number
            }
            set refused -1
            set taken $old
            while {$taken - $refused > 1} {
                set middle [expr {($taken + $refused) / 2}]
                if {[accepts $name $middle]} {
                    set taken $middle
                } else {
                    set refused $middle
                }
            }
            return atleast:$taken
        }
        if {[accepts $name 0600] && ![accepts $name 0999]} {
            return permissions
        }
        return unknown
    } finally {
        catch {write $name $old}
    }
}

# What the bot brought since the last look: its commands, its variables and
# its bind tables, as the module's.
proc ::probe::scope {module} {
    variable seenCommands
    variable seenGlobals
    variable seenTypes
    variable tclCommands
    variable tclGlobals
    variable skip

    set types {}
    foreach type [bindTypes] {
        if {$type ni $seenTypes} {
            lappend types $type
            lappend seenTypes $type
        }
    }
    emit bindtypes $module {*}$types

    set globals {}
    foreach name [lsort [info globals]] {
        if {$name ni $seenGlobals && $name ni $tclGlobals} {
            lappend globals $name
        }
        lappend seenGlobals $name
    }
    foreach name $globals {
        if {[array exists ::$name]} {
            continue
        }
        set initial [set ::$name]
        # Every write, for what the bot prints for it.
        mark setting $name
        catch {write $name $initial}
        endMark
        if {$name in $skip} {
            emit setting $module $name fatal $initial
        } else {
            mark kind $name
            set kind [kind $name]
            endMark
            emit setting $module $name $kind $initial
        }
    }

    set commands {}
    foreach name [lsort [info commands ::*]] {
        set name [string range $name 2 end]
        if {$name ni $seenCommands && $name ni $tclCommands} {
            lappend commands $name
        }
        lappend seenCommands $name
    }
    foreach name $commands {
        if {$name in $skip} {
            emit command $module $name -
            continue
        }
        mark command $name
        set usage [usage $name]
        endMark
        emit command $module $name $usage
    }
}

namespace eval ::probe {
    # What a Tcl interpreter has of its own.
    set plain [interp create]
    variable tclCommands [$plain eval {info commands}]
    variable tclGlobals [$plain eval {info globals}]
    interp delete $plain
    lappend tclGlobals argv argv0 argc errorInfo errorCode tcl_interactive
    # The bot's note of the last bind it ran: set as binds run, no setting.
    lappend tclGlobals lastbind
}

::probe::scope core
# listen names its types when it is given one it lacks, on a port it
# takes (the bots differ in which they look at first).
foreach ::probe::port {3333 abc ""} {
    if {$::probe::port eq ""} {
        error "listen does not name its types: $::probe::message"
    }
    catch {listen $::probe::port ~none~} ::probe::message
    if {[regexp {must be one of (.*)$} $::probe::message ::probe::all ::probe::types]} {
        ::probe::emit listen {*}[split [string map {", " " "} $::probe::types] " "]
        break
    }
}
foreach ::probe::module $::probe::order {
    if {[dict exists $::probe::before $::probe::module]} {
        namespace eval :: [dict get $::probe::before $::probe::module]
    }
    ::probe::mark module $::probe::module
    loadmodule $::probe::module
    ::probe::endMark
    ::probe::scope $::probe::module
}
# What `channel add` and `channel set` take of each channel setting, and
# what they say of what they refuse.
proc ::probe::said {script {word ""}} {
    catch {uplevel #0 $script} message
    set message [string trimright $message \n]
    if {$word ne "" && [string match "*$word" $message]} {
        set message [string range $message 0 end-[string length $word]]
    }
    return $message
}

proc ::probe::takes {args} {
    expr {![catch {uplevel #0 [list channel set #probe {*}$args]}]}
}

proc ::probe::channelSettings {} {
    variable chanwords
    channel add #probe
    foreach sub {add set get info remove} {
        if {[regexp {should be "(.*)"$} [said [list channel $sub]] -> usage]} {
            emit chancommand $sub $usage
        }
    }
    set known {}
    set pair {}
    foreach {name value} [channel get #probe] {
        lappend known $name
        if {[takes +$name] && [takes -$name]} {
            emit chanset $name flag -
            continue
        }
        set missing [said [list channel set #probe $name]]
        set prefix [expr {[takes ${name}zzprobe 0] ? "*" : ""}]
        if {[takes $name zzprobe]} {
            emit chanset $name value$prefix $missing
        } elseif {[takes $name 1:1]} {
            emit chanset $name pair$prefix $missing
            lappend pair $name
        } else {
            error "channel setting $name takes neither a word nor a pair"
        }
        catch {channel set #probe $name [join $value :]}
    }
    # Words the bot takes alone (old flags it ignores, and the like),
    # among the words of its channels module.
    foreach word [lsort -unique $chanwords] {
        set bare [string trimleft $word +-]
        if {$bare in $known || [string match udef-* $bare] || [string match flood-* $bare]} {
            continue
        }
        if {[takes $word]} {
            emit chanset $word word -
        }
    }
    emit chanerror subcommand [said {channel zzprobe}]
    emit chanerror record [said {channel set #zzprobe idle-kick 0}]
    emit chanerror prefix [said {channel add zzprobe}]
    emit chanerror name [said {channel add #zz,probe}]
    emit chanerror unknown [said {channel set #probe zzprobe} zzprobe]
    emit chanerror floodtype [said {channel set #probe flood-zzprobe 0} flood-zzprobe]
    emit chanerror integers [said [list channel set #probe [lindex $pair 0] 4:D] 4:D]
    emit chanerror format [said [list channel set #probe [lindex $pair 0] 4] 4]
    emit chanerror udeftype [said {setudef zzprobe zzprobe}]
    setudef int zzprobeint
    emit chanerror udefarg [said {channel set #probe zzprobeint}]
    channel remove #probe
}
if {[info commands ::channel] ne "" && [info commands ::setudef] ne ""} {
    ::probe::channelSettings
}

foreach ::probe::name $::probe::extra {
    if {[info exists ::$::probe::name]} {
        continue
    }
    ::probe::mark setting $::probe::name
    catch {::probe::write $::probe::name ""}
    ::probe::endMark
    catch {unset ::$::probe::name}
}
puts "PROBE DONE"
flush stdout
die
