// runflow: the run-logic engine. Opens the run logic a script's descriptor and
// settings hold and saves it as a run-logic (.usp) file.
#ifndef KTVU_OUTSIDE_RUNFLOW_H_
#define KTVU_OUTSIDE_RUNFLOW_H_

typedef struct runlogic runlogic;

runlogic* runlogic_new(void);
// Takes the action names ([Actions] keys of usr, in order) and the iteration count
// ([Iterations] NumOfIterations of cfg, default 1). 0 on success.
int runlogic_open_from_usr_and_cfg(runlogic* handle, const char* usr, const char* cfg,
                                   const char* usp);
// Writes [RunLogicRunRoot] and [Profile Actions] to usp atomically; 0 on success.
int runlogic_save(runlogic* handle, const char* usp);
void runlogic_delete(runlogic* handle);

#endif  // KTVU_OUTSIDE_RUNFLOW_H_
